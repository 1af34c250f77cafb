#pragma once

#include "ApplicationStore.h"

#include <QString>
#include <QStringList>

// What the collection form tells the user of its application.
namespace CollectTexts {

// Why the application could not be stored or opened; the form keeps everything typed.
QString storeFailure(StoreError error);

// Saved with required values empty (their missing keys): which ones; the photographs name the
// document types, one of which is still to be taken, when the form has them.
QString savedIncomplete(const QStringList &missing, const QStringList &photoTypes = {});
// A returned application is not sent back with a required value empty: the first one's caption.
QString cannotSend(const QString &label);

// While the store writes the application.
inline const QString SavingText = QStringLiteral("正在保存");

// The detail under the opening hint of an application the back end has, whose photograph files
// have gone.
inline const QString RetakeHint = QStringLiteral("有照片文件已丢失，请在证件照片中补拍标红的照片");

} // namespace CollectTexts
