/*
 * Passes a load's progress to the host's bar and, once m_reads reports a long read through
 * showBox, to a box that can cancel it. The last value and maximum are kept even without a box, so
 * that one opened midway starts at the right place.
 */
#include "fees/ui/stoppableload.h"

#include <QProgressDialog>

namespace fees {

// m_reads is declared last, so the members its callback uses exist before it and outlive it.
StoppableLoad::StoppableLoad(core::Database &db, core::ProgressSink &bar, QWidget *owner, QString title)
    : m_bar(bar)
    , m_owner(owner)
    , m_title(std::move(title))
    , m_reads(db, [this] { showBox(); })
{
}

StoppableLoad::~StoppableLoad()
{
    if (m_box)
        m_box->close();
}

void StoppableLoad::showBox()
{
    if (m_box)
        return;
    m_box = std::make_unique<QProgressDialog>(m_owner.data());
    m_box->setObjectName(QStringLiteral("loadProgress"));
    m_box->setWindowTitle(m_title);
    m_box->setLabelText(QStringLiteral("Đang đọc dữ liệu…"));
    m_box->setCancelButtonText(QStringLiteral("Hủy"));
    m_box->setWindowModality(Qt::ApplicationModal);
    // By default the box would reset and hide on reaching its maximum, though the load may go on
    // with another progressStart.
    m_box->setAutoClose(false);
    m_box->setAutoReset(false);
    m_box->setMinimumDuration(0);
    m_box->setRange(0, m_maximum);
    m_box->setValue(m_value);
    QObject::connect(m_box.get(), &QProgressDialog::canceled, m_box.get(), [this] {
        m_box->setLabelText(QStringLiteral("Đang dừng đọc dữ liệu…"));
        m_reads.stop();
    });
    m_box->show();
}

void StoppableLoad::progressStart(int maximum, const QString &caption)
{
    m_maximum = maximum;
    m_value = 0;
    m_bar.progressStart(maximum, caption);
    if (m_box) {
        m_box->setRange(0, maximum);
        m_box->setValue(0);
    }
}

void StoppableLoad::progressStep(int value, int maximum, const QString &caption)
{
    m_maximum = maximum;
    m_value = value;
    m_bar.progressStep(value, maximum, caption);
    // A shown box turns the event loop as it moves (it is modal): a click on "Hủy" between the reads stops the next.
    if (m_box) {
        m_box->setRange(0, maximum);
        m_box->setValue(value);
    }
}

void StoppableLoad::progressEnd()
{
    m_bar.progressEnd();
}

} // namespace fees
