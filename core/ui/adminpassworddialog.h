#pragma once

#include <optional>

#include <QDialog>

class QLineEdit;

namespace core {

// Asks the administrator to choose the ADMIN password: typed twice, not empty, both the same. Nothing is saved
// here; the caller stores the password.
class AdminPasswordDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminPasswordDialog)

public:
    explicit AdminPasswordDialog(QWidget *parent = nullptr);

    QString password() const;

    // Runs the dialog modally; the chosen password, or nullopt when cancelled.
    static std::optional<QString> ask(QWidget *parent);

private:
    void tryAccept();

    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
};

} // namespace core
