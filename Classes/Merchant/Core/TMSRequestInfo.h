#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The terminal-management (TMS) requests: a row of the request list as the back end answers it
// ("id", "merchNo", "termNo", "serialNo", "status"), its status codes, and the rule every number
// of a new request keeps to.
namespace TMSRequestInfo {

// The status codes in the order of the status choice list; "0" is only a filter.
enum class Status { All = 0, Sent = 1, Failed = 2, Processed = 3 };

// The choice list's labels: "全部", "已发送", "处理失败", "处理成功".
QStringList statusArr();
// Label to code ("全部" → "0") and code to label ("2" → "处理失败"); empty for anything else.
QString statusCode(const QString &label);
QString statusLabel(const QString &code);

// A row's value as the list shows it and sends it back: the back end writes "status" and "id" as
// numbers or as texts, so both read as text ("2", "1002"); null or missing is empty.
QString text(const QVariantMap &row, const char *key);
// Only a request whose processing failed can be sent again.
bool canRetransmit(const QVariantMap &row);

// A merchant, terminal or serial number of a new request: 6 to 15 letters A to Z, a to z and
// digits 0 to 9, nothing else.
bool isAcceptedNumber(const QString &text);
// What the user reads of one number of a new request, named by its caption ("终端号"): empty when
// the rule accepts it, "终端号未填写" when nothing was typed, else "终端号应为6-15位英文与数字".
QString numberProblem(const QString &caption, const QString &text);

} // namespace TMSRequestInfo
