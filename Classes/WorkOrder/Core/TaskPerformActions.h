#pragma once

#include "TaskActions.h"

#include <QString>
#include <QVariantMap>

// The back-end actions of the perform screen, as the action path with its query; every value
// escaped as one query component. own is the signed-in user, task the work order's detail record.
namespace TaskPerformActions {

// The template: the work order's steps ("taskList" of {"actionId", "actionName"}).
QString templet(const TaskActions::Own &own, const QVariantMap &task);
// The photograph template of the photo step (action "2"): "documentList".
QString document(const TaskActions::Own &own, const QVariantMap &task);
// The elements of the server-defined form: "jsonData".
QString defineElements(const TaskActions::Own &own, const QVariantMap &task);
// The fault page's lists: "faultReasons" and "faultTypes".
QString faultInfo(const TaskActions::Own &own);
// The submission (a POST whose body is the one-element array of the record).
QString saveOrUpdate(const TaskActions::Own &own);

} // namespace TaskPerformActions
