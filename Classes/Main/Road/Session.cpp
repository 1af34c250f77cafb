/*
 * Holds one app-wide session state and its generation counter. begin() and end() set the state,
 * bump the generation on each call, and emit stateChanged only on a real change, while began and
 * ended are emitted every time.
 */
#include "Session.h"

#include "Log.h"
#include "StoredKeys.h"
#include "UserDefaults.h"

Session *Session::instance()
{
    // The session is created on first use, has no parent and is never deleted.
    static Session *session = new Session;
    return session;
}

void Session::begin()
{
    const bool changed = m_state != State::SignedIn;
    m_state = State::SignedIn;
    // The generation rises even when a session was already running, so anything tied to the
    // earlier sign-in counts as over.
    ++m_generation;
    qCInfo(lcApp).noquote() << "session began";
    if (changed)
        Q_EMIT stateChanged(m_state);
    Q_EMIT began();
}

void Session::expire()
{
    end(State::Expired);
}

void Session::signInExpired(QObject *context)
{
    // An installed action replaces expire() entirely here.
    if (m_expiredSignIn)
        m_expiredSignIn(context);
    else
        expire();
}

void Session::signOut()
{
    end(State::SignedOut);
}

void Session::end(State state)
{
    UserDefaults &defaults = UserDefaults::standard();
    // autoLogin is written and synchronized before any signal, so listeners already see the stored
    // value.
    defaults.setInteger(1, StoredKey::autoLogin);
    defaults.synchronize();
    const bool changed = m_state != state;
    m_state = state;
    ++m_generation;
    qCInfo(lcApp).noquote() << (state == State::Expired ? "session expired" : "session ended");
    if (changed)
        Q_EMIT stateChanged(m_state);
    Q_EMIT ended(m_state);
}
