#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace shell {

class UpdateDownload;

// The download window: frameless and rounded, in the bottom right corner of the work area, with the address,
// the local file and a progress bar. Closing it cancels the transfer (the partial file is removed).
class frmDnLoad : public QWidget
{
    Q_OBJECT
public:
    frmDnLoad(UpdateDownload &download, const QString &url, const QString &file, QWidget *owner);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void onProgress(qint64 bytes, qint64 total);

    QPointer<UpdateDownload> m_download;
    QLabel *m_label1;
    QLabel *m_label2;
    QProgressBar *m_bar;
};

} // namespace shell
