#pragma once

#include <functional>

#include "shell/ui/childwindow.h"

namespace grid {
class Sheet;
}

namespace shell {

// The smallest complete list window ("Thống kê hồ sơ theo tỉnh"): a tool bar over a grid of five columns and
// no data query. No command opens it; it is the pattern the list windows follow.
class a_mau final : public ChildWindow
{
    Q_OBJECT

public:
    using AddClip = std::function<void(const QString &code, bool refresh)>;

    a_mau(FormHost &host, AddClip addClipHS, QWidget *parent = nullptr);

    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    grid::Sheet &grid() const { return *m_grid; }

protected:
    void onLoad() override;
    QString gridCaption() const override;

private:
    void addToBasket(bool tickedOnly);

    AddClip m_addClipHS;
    grid::Sheet *m_grid;
};

} // namespace shell
