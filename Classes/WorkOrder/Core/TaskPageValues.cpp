/*
 * Turns each perform-screen page's plain values into the key/value answers the back end reads: one
 * function per page kind, plus the form's answer list. Dates come only from the now passed in, so
 * the same values and moment give the same answers. rating and signForItem map box numbers to the
 * fixed texts that are sent.
 */
#include "TaskPageValues.h"

#include "Formats.h"
#include "TaskInfo.h"

#include <QStringList>

namespace TaskPageValues {

namespace {

QString day(const QDateTime &now)
{
    return now.toString(Formats::DashedDay);
}

} // namespace

QString rating(int n)
{
    static const QStringList ratings
        = {QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"), QStringLiteral("不满意")};
    // Box n maps to index n - 1, so 2 gives "满意"; 0, meaning nothing ticked, and anything past 4
    // give the empty text.
    return n >= 1 && n <= 4 ? ratings.at(n - 1) : QStringLiteral("");
}

QString signForItem(int n)
{
    static const QStringList items
        = {QStringLiteral("Quorin标牌,"), QStringLiteral("Quorin挂牌,"), QStringLiteral("签购单,"),
           QStringLiteral("pos机具,"), QStringLiteral("密码键盘,")};
    // QStringList::value gives an empty text for an index out of range, so an n outside 1 to 5
    // adds nothing.
    return items.value(n - 1);
}

QVariantMap taskFeedBackInfo(const Construction &values, const QDateTime &now)
{
    QVariantMap info {
        {QStringLiteral("backcauses"), QStringLiteral("")},
        {QStringLiteral("feedbackType"), QStringLiteral("0")},
        {QStringLiteral("completeDate"), now.toString(Formats::DashedTime)},
        {QStringLiteral("taskDesc"), values.taskDesc},
        {QStringLiteral("remark"), values.remark},
    };
    if (!values.constructStatus.isEmpty())
        info.insert(QStringLiteral("constructStatus"), values.constructStatus);
    return info;
}

QVariantMap satisfactionBackInfo(const Satisfaction &values, const QDateTime &now)
{
    return {
        {QStringLiteral("merchantEvaluation"), rating(values.selected)},
        {QStringLiteral("merchantRecommend"), QStringLiteral("")},
        {QStringLiteral("merchantSignPic"), QStringLiteral("")},
        {QStringLiteral("feedBackDate"), day(now)},
    };
}

QVariantMap signinBackInfo(const SignFor &values, const QDateTime &now)
{
    // Ticked boxes are appended in box order, each with its own trailing comma, e.g. boxes 1 and 3
    // give "Quorin标牌,签购单,".
    QString objects;
    for (int n = 1; n <= 5; ++n)
        if (values.items.at(n - 1))
            objects += signForItem(n);
    // toLongLong gives 0 for empty or non-digit text, and the round trip drops leading zeros, so
    // "012" is sent as "12".
    return {
        {QStringLiteral("terminalnNum"), QString::number(values.terminalNum.toLongLong())},
        {QStringLiteral("objectInfo"), objects},
        {QStringLiteral("feedBackDate"), day(now)},
    };
}

QVariantMap adviceBackInfo(const Advice &values, const QDateTime &now)
{
    return {
        {QStringLiteral("merchantSuggest"), values.merchantSuggest},
        {QStringLiteral("feedBackDate"), day(now)},
    };
}

QVariantMap faultFeedBackInfo(const Fault &values)
{
    QVariantMap info {
        {QStringLiteral("terminalNo"), values.terminalNo},
        {QStringLiteral("remark"), values.remark},
    };
    // A choice is inserted only when it is not null: an empty but non-null name is still sent, as
    // an empty value.
    const std::pair<const char *, const QString *> chosen[] = {
        {"isHandle", &values.isHandle}, {"faultType", &values.faultType}, {"faultReason", &values.faultReason}};
    for (const auto &[key, name] : chosen)
        if (!name->isNull())
            info.insert(QLatin1String(key), *name);
    return info;
}

QVariantMap feedBackInfo(const CallBack &values)
{
    // Any text other than "女", the empty text included, is sent as "男".
    return {
        {QStringLiteral("callbackSex"),
         values.callbackSex == QStringLiteral("女") ? QStringLiteral("女") : QStringLiteral("男")},
        {QStringLiteral("callbackName"), values.callbackName},
        {QStringLiteral("callbackPhone"), values.callbackPhone},
    };
}

QVariantList submitInfoList(const Define &values)
{
    QVariantList answers;
    for (int i = 0; i < values.elements.size(); ++i) {
        const QVariantMap entry = values.elements.at(i).toMap();
        const QVariantMap element = entry.value(QStringLiteral("element")).toMap();
        QVariantMap answer;
        // contains tests only presence, so a key present with a null value is still copied.
        if (element.contains(QStringLiteral("id")))
            answer.insert(QStringLiteral("customId"), element.value(QStringLiteral("id")));
        if (element.contains(QStringLiteral("lable")))
            answer.insert(QStringLiteral("keyName"), TaskInfo::text(element.value(QStringLiteral("lable"))));
        // taskId and taskNo are the same on every answer; a null one is left out, an empty
        // non-null one is sent.
        if (!values.taskId.isNull())
            answer.insert(QStringLiteral("taskId"), values.taskId);
        if (!values.taskNo.isNull())
            answer.insert(QStringLiteral("taskNo"), values.taskNo);
        // value() gives an invalid QVariant when answers is shorter than elements, so for
        // non-checkbox types a missing answer leaves keyValue out.
        const QVariant value = values.answers.value(i);
        // A checkbox always gets keyValue: its keys joined by ",", e.g. ["a", "b"] gives "a,b",
        // and no ticked keys give the empty text.
        if (TaskInfo::text(entry.value(QStringLiteral("type"))) == QLatin1String("checkbox")) {
            QString joined = QStringLiteral("");
            for (const QVariant &key : value.toList()) {
                if (!joined.isEmpty())
                    joined += QLatin1Char(',');
                joined += TaskInfo::text(key);
            }
            answer.insert(QStringLiteral("keyValue"), joined);
        } else if (value.isValid()) {
            answer.insert(QStringLiteral("keyValue"), value);
        }
        answers << answer;
    }
    return answers;
}

} // namespace TaskPageValues
