/*
 * Turns the temporary work order's form, the stored user and the on-site answer with its fix into
 * the POST body as a QVariantMap, and reads the created work order's number from the answer. make
 * fills the keys one after another, picks the position from atSite and fix, and joins the
 * sub-branch and terminal records into the texts the back end reads. photoEntries supplies the
 * photograph entries that PhotoSet::sendable lets through, each with an info type. createdText
 * does not use make and needs only the raw answer text.
 */
#include "TemporaryTaskInfo.h"

#include "AnswerEnvelope.h"
#include "PhotoSet.h"
#include "UserRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace TemporaryTaskInfo {

namespace {

QString text(const QVariantMap &record, const char *key)
{
    return AnswerEnvelope::textOf(record.value(QLatin1String(key)));
}

void insertIfPresent(QVariantMap &body, const QString &key, const QVariantMap &record, const char *recordKey)
{
    // constFind rather than value(), so a key the record lacks stays out of the body instead of
    // going in as an invalid value; a key present with an empty value still goes in.
    const auto it = record.constFind(QLatin1String(recordKey));
    if (it != record.cend())
        body.insert(key, it.value());
}

QVariantList photoEntries(const Form &form)
{
    QVariantList entries;
    for (const QVariant &value : PhotoSet::sendable(form.taskPicList)) {
        QVariantMap entry = value.toMap();
        // An entry keeps the info type of the tap that made it; one made while none was known
        // takes the last one known.
        if (!entry.contains(QStringLiteral("infoType"))) {
            entry.insert(QStringLiteral("infoType"), form.infoType);
            entry.insert(QStringLiteral("infoTypeName"), form.infoTypeName);
        }
        entries << entry;
    }
    return entries;
}

} // namespace

QVariantMap make(const UserRecord &user, const Form &form, bool atSite, const std::optional<SiteFix> &fix)
{
    QVariantMap body;
    body.insert(QStringLiteral("taskpicfeedbackinfos"), photoEntries(form));
    body.insert(QStringLiteral("userId"), user.userId());
    body.insert(QStringLiteral("orgId"), user.orgId());
    body.insert(QStringLiteral("userName"), user.empName());
    body.insert(QStringLiteral("uploadId"), user.branchUserId());
    body.insert(QStringLiteral("branchUserId"), user.branchUserId());
    body.insert(QStringLiteral("typeName"), form.typeName);
    if (form.branchTypeId)
        body.insert(QStringLiteral("branchTypeId"), *form.branchTypeId);
    // Only the exact text Ordinary counts as ordinary: Urgent, an empty urgency and any other text
    // all send "1".
    body.insert(QStringLiteral("isExpress"), form.urgency == Ordinary ? QStringLiteral("0") : QStringLiteral("1"));
    body.insert(QStringLiteral("merchantAdress"), QStringLiteral(""));
    body.insert(QStringLiteral("merchantNo"), form.merchantNo);
    body.insert(QStringLiteral("merchantName"), form.merchantName);
    body.insert(QStringLiteral("contactPerson"), form.contactPerson);
    body.insert(QStringLiteral("contactTel"), form.contactTel);
    body.insert(QStringLiteral("remark"), form.remark);

    // Three cases: not at the site sends "0" for all four coordinates; at the site with a fix
    // sends the fix's texts; at the site without a fix leaves the four keys out, while isLocation
    // still says "1".
    std::optional<SiteFix> position;
    if (!atSite)
        position = SiteFix {QStringLiteral("0"), QStringLiteral("0")};
    else if (fix)
        position = fix;
    if (position) {
        body.insert(QStringLiteral("gpsLatitude"), position->latitude);
        body.insert(QStringLiteral("gpsLongitude"), position->longitude);
        body.insert(QStringLiteral("latitude"), position->latitude);
        body.insert(QStringLiteral("longitude"), position->longitude);
    }
    body.insert(QStringLiteral("isLocation"), atSite ? QStringLiteral("1") : QStringLiteral("0"));

    // An empty sub-branch record sends an empty name and neither sumberId nor sumberAddress; one
    // with submerchantno "S01" and sumberName "East" sends "S01-East".
    if (form.subbranch.isEmpty()) {
        body.insert(QStringLiteral("sumberName"), QStringLiteral(""));
    } else {
        body.insert(QStringLiteral("sumberName"), QStringLiteral("%1-%2").arg(text(form.subbranch, "submerchantno"),
                                                                             text(form.subbranch, "sumberName")));
        insertIfPresent(body, QStringLiteral("sumberId"), form.subbranch, "sumberId");
        insertIfPresent(body, QStringLiteral("sumberAddress"), form.subbranch, "sumberadress");
    }
    // A chosen terminal with terminalId "7" and terminalNo "T9" sends "7;T9".
    body.insert(QStringLiteral("terStr"), form.terminal.isEmpty()
                                              ? QStringLiteral("")
                                              : QStringLiteral("%1;%2").arg(text(form.terminal, "terminalId"),
                                                                            text(form.terminal, "terminalNo")));
    // Before any lookup the merchant record is empty, so merchantId is left out.
    insertIfPresent(body, QStringLiteral("merchantId"), form.merchant, "merchantId");
    return body;
}

QString createdText(const QString &responseString)
{
    const QString text = QStringLiteral("临时工单已创建");
    // A text that is not a JSON object gives an empty object, so the number is empty and only the
    // plain text is returned.
    const QJsonObject answer = QJsonDocument::fromJson(responseString.toUtf8()).object();
    const QString number = AnswerEnvelope::textOf(answer.value(QStringLiteral("taskNo")).toVariant()).trimmed();
    // A number of only spaces trims to empty and is left off; "T123" gives the text, the Chinese
    // comma, the label and "T123".
    return number.isEmpty() ? text : text + QStringLiteral("，工单编号：") + number;
}

} // namespace TemporaryTaskInfo
