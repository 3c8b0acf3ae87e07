#pragma once

#include <memory>

#include <QPointer>
#include <QString>

#include "shell/ui/childwindow.h"

class QLabel;

namespace core {
class Lookups;
}

namespace grid {
class Sheet;
}

namespace records {

// "Thống kê khoản thu cá nhân": the receipts of one person, newest first, each with its lines folded under it,
// and the total paid. One instance serves every caller.
class udeHoso final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeHoso)

public:
    explicit udeHoso(shell::FormHost &host);
    ~udeHoso() override;

    // Shows the one window and gives it the code (maHoso).
    static udeHoso *show(shell::FormHost &host, const QString &code);

    void setMaHoso(const QString &code);
    const QString &maHoso() const { return m_maHoso; }
    void LoadCT();
    QString nameBarText() const;
    grid::Sheet &grid() const { return *m_grid; }

protected:
    core::Status DoToolBar(const QString &, bool, const QString &) override { return {}; }

private:
    std::unique_ptr<core::Lookups> m_lookups;
    QString m_maHoso;
    QLabel *m_nameBar;
    grid::Sheet *m_grid;

    static inline QPointer<udeHoso> s_instance;
};

} // namespace records
