/*
 * Reads the stored user record and gives each field as text through AnswerEnvelope::textOf.
 */
#include "UserRecord.h"

#include "AnswerEnvelope.h"
#include "UserDefaults.h"

UserRecord UserRecord::stored()
{
    return UserRecord(UserDefaults::standard().dictionaryForKey(StoredKey::userInfo));
}

QString UserRecord::text(QLatin1StringView field) const
{
    return AnswerEnvelope::textOf(m_fields.value(field));
}
