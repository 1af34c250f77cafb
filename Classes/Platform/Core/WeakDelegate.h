#pragma once

#include <QObject>
#include <QPointer>

// A delegate pointer that is not owned. When the delegate is a QObject it is dropped as soon as
// that object is destroyed, so a late answer never reaches a deleted screen; a plain delegate is
// kept as given and must outlive its user.
template <typename Delegate>
class WeakDelegate
{
public:
    void set(Delegate *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = m_object != nullptr;
    }

    Delegate *get() const
    {
        if (m_isObject && !m_object)
            return nullptr;
        return m_delegate;
    }

private:
    Delegate *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
