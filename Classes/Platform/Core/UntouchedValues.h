#pragma once

// A form's values as they stood before the user touched them, to tell typed work from what the
// app put there itself (defaults, a lookup's answer, a list's first entry).
template<typename Values>
class UntouchedValues
{
public:
    void take(const Values &values) { m_values = values; }
    bool touched(const Values &now) const { return !(now == m_values); }
    // A change the app makes (fill) leaves untouched values untouched: read gives the values
    // before and after.
    template<typename Read, typename Fill>
    void refill(Read read, Fill fill)
    {
        const bool was = !touched(read());
        fill();
        if (was)
            m_values = read();
    }

private:
    Values m_values {};
};
