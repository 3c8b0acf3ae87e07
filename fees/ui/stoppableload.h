#pragma once

#include <memory>

#include <QPointer>
#include <QString>

#include "core/database.h"
#include "core/utility.h"

class QProgressDialog;
class QWidget;

namespace fees {

// A load the user started knowingly that may run long on a big school (a year's list of a whole node, the
// statistics): its reads have the long limit, and once one runs past a moment a box shows the load's progress
// with "Hủy" (modal: a click reaches it alone), which stops the read. Its progress goes to the host's bar too.
// A window shows what it loaded only when the load ended whole: stopped, it keeps what it showed.
class StoppableLoad final : public core::ProgressSink
{
public:
    StoppableLoad(core::Database &db, core::ProgressSink &bar, QWidget *owner, QString title);
    ~StoppableLoad() override;
    StoppableLoad(const StoppableLoad &) = delete;
    StoppableLoad &operator=(const StoppableLoad &) = delete;

    core::ProgressSink *progress() { return this; }
    // The user clicked "Hủy": the window keeps what it showed and tells nothing more.
    bool stopped() const { return m_reads.stopped(); }

    void progressStart(int maximum, const QString &caption) override;
    void progressStep(int value, int maximum, const QString &caption) override;
    void progressEnd() override;

private:
    void showBox();

    core::ProgressSink &m_bar;
    QPointer<QWidget> m_owner;
    QString m_title;
    int m_value = 0;
    int m_maximum = 0;
    std::unique_ptr<QProgressDialog> m_box;
    core::LongReads m_reads;
};

} // namespace fees
