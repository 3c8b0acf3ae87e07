#pragma once

#include "core/utility.h"

namespace fees {

// The progress bar of a load: started with the number of steps, ended when it goes out of scope; a null sink
// shows nothing.
class LoadProgress
{
public:
    LoadProgress(core::ProgressSink *sink, int maximum)
        : m_sink(sink)
        , m_maximum(maximum)
    {
        if (m_sink)
            m_sink->progressStart(m_maximum, QString());
    }
    ~LoadProgress()
    {
        if (m_sink)
            m_sink->progressEnd();
    }
    LoadProgress(const LoadProgress &) = delete;
    LoadProgress &operator=(const LoadProgress &) = delete;

    void step()
    {
        if (m_sink && m_value < m_maximum)
            m_sink->progressStep(++m_value, m_maximum, QString());
    }

private:
    core::ProgressSink *m_sink;
    int m_maximum;
    int m_value = 0;
};

} // namespace fees
