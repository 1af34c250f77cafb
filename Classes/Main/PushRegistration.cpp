#include "PushRegistration.h"

#include "Log.h"

namespace PushRegistration {

void setPushWithChannelId(const QString &channelId, const QString &userId)
{
    qCInfo(lcApp).noquote() << "push channel" << channelId << "of" << userId << "not registered: not available yet";
}

} // namespace PushRegistration
