#pragma once

#include <QObject>

#include <functional>

// Whether somebody is signed in. A sign-in screen begins a session once the back end has let the
// user in (by password or by pattern); an answer that says the sign-in is no longer valid expires
// it, and log-out ends it. The shell follows it rather than being called from the request road:
// the app delegate drops the home navigation, the push registration registers the channel for a
// new session, and attendance stops reporting when one ends.
class Session : public QObject
{
    Q_OBJECT

public:
    enum class State { SignedOut, SignedIn, Expired };
    Q_ENUM(State)

    static Session *instance();

    State state() const { return m_state; }
    // Counts the sessions' beginnings and ends: what was asked for under an earlier number belongs
    // to a session that is over.
    quint64 generation() const { return m_generation; }
    bool isSignedIn() const { return m_state == State::SignedIn; }

    // A sign-in has gone through: a new session, even when one was running.
    void begin();
    // The back end no longer accepts the sign-in. "autoLogin" becomes 1 (written out at once), so
    // that the next start asks for the password.
    void expire();
    // Log-out: "autoLogin" becomes 1 as well.
    void signOut();

    // What the app does when an answer says the sign-in is no longer valid: the shell installs
    // its expired sign-in action (the session expires and the sign-in comes up over whatever the
    // user sees; context is the object whose request got the answer, which may have gone).
    using ExpiredSignIn = std::function<void(QObject *context)>;
    void setExpiredSignIn(ExpiredSignIn action) { m_expiredSignIn = std::move(action); }
    // An answer said so (RemoteCall): the installed action, or without one the session expires.
    void signInExpired(QObject *context);

Q_SIGNALS:
    void stateChanged(Session::State state);
    void began();
    // Sent by every expire() and signOut(), also when no session was running: whatever belongs
    // to a session goes, whichever way the user came to the sign-in.
    void ended(Session::State state);

private:
    Session() = default;
    void end(State state);

    State m_state = State::SignedOut;
    quint64 m_generation = 0;
    ExpiredSignIn m_expiredSignIn;
};
