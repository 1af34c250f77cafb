#pragma once

#include "ApplicationStore.h"

#include <QString>
#include <QStringList>

// What the collection form tells the user of its application.
namespace CollectTexts {

// Why the application could not be stored or opened; the form keeps everything typed.
QString storeFailure(StoreError error);

// Saved with required values empty (CollectRecord keys): which ones.
QString savedIncomplete(const QStringList &missing);
// A returned application is not sent back with a required value empty: the first one's caption.
QString cannotSend(const QString &label);

} // namespace CollectTexts
