#pragma once

#include <QString>
#include <QVariantMap>

// What a push notification says happened: its payload's "description" holds a dictionary whose
// "type" (a number or numeric text) is one of these.
namespace PushMessageType {

enum Type { NewTask = 4, TaskReturned = 8, TreatyReturned = 13 };

// The type of a payload; 0 when "description" is not a dictionary or its "type" is missing or
// not a whole number.
int typeOf(const QVariantMap &payload);

// The text shown for a type: "接到新的待办工单", "有工单被退回了", "有协议被退回了", and
// "信息出问题了" for any other.
QString textFor(int type);

// The scene "前往" opens for a shown text; false for a text that opens nothing.
bool sceneFor(const QString &text, QString *storyboard, QString *scene);

} // namespace PushMessageType
