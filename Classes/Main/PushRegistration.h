#pragma once

#include <QString>

// Tells the back end which push channel reaches the signed-in user, so that it can address this
// device.
//
// The sign-in screens call userSignedIn() after every successful sign-in (password or pattern):
// it logs the channel and registers it when the push binding has answered. A binding that answers
// later, while the user is still signed in, is registered as soon as it arrives
// (bindingAnswered, called by AppDelegate). The session ends with the expired sign-in action or
// log-out (userSignedOut); a binding after that waits for the next sign-in.
namespace PushRegistration {

// GET "pushManager/getAppInfo" with the push user id, the stored record's "orgId" and
// "userAccount", and the channel id. The answer is only logged.
void setPushWithChannelId(const QString &channelId, const QString &userId);

void userSignedIn();
void userSignedOut();
bool isUserSignedIn();

// The push binding has answered; AppDelegate holds whatever ids it gave.
void bindingAnswered();

} // namespace PushRegistration
