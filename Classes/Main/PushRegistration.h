#pragma once

#include <QString>

// Tells the back end which push channel reaches the signed-in user, so that it can address this
// device. Called after every sign-in when the push binding has answered.
namespace PushRegistration {

void setPushWithChannelId(const QString &channelId, const QString &userId);

} // namespace PushRegistration
