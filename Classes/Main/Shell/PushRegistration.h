#pragma once

#include <QString>

// Tells the back end which push channel reaches the signed-in user, so that it can address this
// device.
//
// Every session that begins (a password or pattern sign-in) logs the channel and registers it
// when the push binding has answered. A binding that answers later, while the session lasts, is
// registered as soon as it arrives (bindingAnswered, called by AppDelegate); after the session has
// ended it waits for the next one.
namespace PushRegistration {

// GET "pushManager/getAppInfo" with the push user id, the stored record's "orgId" and
// "userAccount", and the channel id. The answer is only logged.
void setPushWithChannelId(const QString &channelId, const QString &userId);

// The push binding has answered; AppDelegate holds whatever ids it gave.
void bindingAnswered();

} // namespace PushRegistration
