// The demo back end of the work orders: the lists, the search's groups, the returned work orders
// and their home tile's count, the detail, the hand-overs (receive, forward, return), the
// colleague lookup and the deletion of returned work orders, over the work orders of
// data/workorders.json. Hand-overs and deletions change the work orders as the back end would
// (kept in the sandbox's state when it has a state file), so a forwarded work order really leaves
// the sender's list and reaches the receiver's.

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace {

using DemoValues::text;
using DemoValues::answer;
using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

// One holder of work orders, taken from either the demo users or the colleagues of the work-order
// data. Only userId and orgId decide whether a work order was returned to someone; the other
// fields feed the colleague lookup, the forward history and a new work order's group.
struct Person
{
    QString userId;
    QString userName; // as colleagues see it
    QString branchUserId;
    QString orgId;
    QString groupId;
};

// The shared state of every action registered below. Each lookup scans its list in order and
// returns the first match, or null when nothing matches.
struct WorkOrderDemo
{
    QList<QJsonObject> tasks;
    QList<Person> people;
    QList<QJsonObject> groups; // "groupId", "groupName", "orgId"

    const QJsonObject *group(const QString &groupId) const
    {
        for (const QJsonObject &group : groups)
            if (group.value(QStringLiteral("groupId")).toString() == groupId)
                return &group;
        return nullptr;
    }
    // The pointer points into tasks and stays usable only while no work order is appended or
    // removed. The hand-over action collects several of these pointers and then changes only the
    // objects' fields.
    QJsonObject *task(const QString &id)
    {
        for (QJsonObject &task : tasks)
            if (task.value(QStringLiteral("id")).toString() == id)
                return &task;
        return nullptr;
    }
    // people holds the demo users before the colleagues, so where a userId appears in both, the
    // demo user's entry is the one found.
    const Person *person(const QString &userId) const
    {
        for (const Person &person : people)
            if (person.userId == userId)
                return &person;
        return nullptr;
    }
};


// The state is read as text: a taskState stored as a JSON number reads as empty and so as 0, as
// does a missing one. Every state written in this file is a string, such as "3".
int stateOf(const QJsonObject &task)
{
    return text(task, "taskState").toInt();
}

// Codes other than 1, 2, 3, 7 and 8 get the fallback label, so a list row still carries a text for
// them.
QString stateText(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("待办");
    case 2:
        return QStringLiteral("办理中");
    case 3:
        return QStringLiteral("已办");
    case 7:
        return QStringLiteral("退回待办");
    case 8:
        return QStringLiteral("退回办理中");
    default:
        return QStringLiteral("未知");
    }
}




// A work order the back office returned (states 7 and 8) to the person, in the person's
// organisation: what the returned list shows and its tile counts.
bool isReturnedTo(const QJsonObject &task, const Person &person)
{
    const int state = stateOf(task);
    // Both holder and organisation must match. A work order handed back to the back office has an
    // empty userId, so it counts as returned to nobody.
    return text(task, "userId") == person.userId && text(task, "orgId") == person.orgId && (state == 7 || state == 8);
}

// The short form the lists give.
QJsonObject taskListRow(const QJsonObject &task)
{
    // Only keys the work order has are copied, so a missing field stays absent instead of becoming
    // null; statusInfo is always added from the state code.
    static const char *const keys[]
        = {"id",           "userId",      "taskState",     "taskNo",        "merchantName",
           "taskTypeName", "managerName", "contactPerson", "contactMobile", "submerAddress",
           "startDate",    "needEndDate", "gpsLatitude",   "gpsLongitude",  "dmrejectReason"};
    QJsonObject row;
    for (const char *key : keys) {
        const QString name = QLatin1String(key);
        if (task.contains(name))
            row.insert(name, task.value(name));
    }
    row.insert(QStringLiteral("statusInfo"), stateText(stateOf(task)));
    return row;
}

// A few demo work orders are dispatched "today", so that the search finds them with the dates it
// opens on: their dates are written as days from the sandbox's start and a time ("+0 09:20:00",
// "-1 15:10:00") and become real dates when the data is loaded.
QJsonObject withDemoDates(QJsonObject task)
{
    // The pattern must cover the whole value: a sign, whole days, one space and a time in
    // hh:mm:ss. Anything else, real dates included, is left as it is.
    static const QRegularExpression relative(QStringLiteral("^([+-]\\d+) (\\d\\d:\\d\\d:\\d\\d)$"));
    for (const char *key : {"startDate", "needEndDate"}) {
        const QRegularExpressionMatch match = relative.match(text(task, key));
        if (!match.hasMatch())
            continue;
        // captured(1) keeps its sign, so "+2" is two days after today. The day is written
        // yyyy-MM-dd, the form startsWithin reads back.
        const QDate day = QDate::currentDate().addDays(match.captured(1).toInt());
        task.insert(QLatin1String(key), QString(day.toString(Qt::ISODate) + QLatin1Char(' ') + match.captured(2)));
    }
    return task;
}

QJsonObject detailRecord(const QJsonObject &task)
{
    // A copy without the filtering keys orgId and groupId; the stored work order keeps both.
    QJsonObject record = task;
    record.remove(QStringLiteral("orgId"));
    record.remove(QStringLiteral("groupId"));
    return record;
}

// "yyyy/MM/dd" as the search sends it; an empty or unreadable date limits nothing.
bool startsWithin(const QJsonObject &task, const QString &from, const QString &to)
{
    // Only the first ten characters, the date before the time, are read. A startDate not in
    // yyyy-MM-dd gives an invalid day, which passes only when neither limit can be read.
    return DemoValues::withinDates(QDate::fromString(text(task, "startDate").left(10), QStringLiteral("yyyy-MM-dd")),
                                   from, to);
}

QStringList idsOf(const QString &value)
{
    // Empty pieces are dropped, so "12,,13," gives two ids and an empty value gives none, which
    // the actions answer with an error.
    return value.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The saved work orders, usable when every one is a record with an id.
bool readTasks(const QJsonValue &value, QList<QJsonObject> *tasks)
{
    // All or nothing: *tasks is overwritten only after every entry has passed, so a bad saved
    // value leaves the loaded work orders in place and returns false.
    if (!value.isArray())
        return false;
    QList<QJsonObject> read;
    for (const QJsonValue &task : value.toArray()) {
        if (!task.isObject() || text(task.toObject(), "id").isEmpty())
            return false;
        read.append(task.toObject());
    }
    *tasks = read;
    return true;
}

} // namespace

void registerWorkOrderDemo(SandboxServer &server)
{
    // Every lambda below captures this pointer, so the work orders outlive this function and every
    // action and badge reads and changes one list.
    auto demo = std::make_shared<WorkOrderDemo>();
    const QJsonObject data = SandboxServer::dataFile(QStringLiteral("workorders.json")).object();
    // The dates of the orders dated from today, by id: a restored state dates them anew.
    auto todays = std::make_shared<QHash<QString, QJsonObject>>();
    for (const QJsonValue &value : data.value(QStringLiteral("tasks")).toArray()) {
        const QJsonObject task = withDemoDates(value.toObject());
        // Only work orders whose dates withDemoDates rewrote differ from the file's record, so
        // only those are remembered by id.
        if (task != value.toObject())
            todays->insert(text(task, "id"), task);
        demo->tasks.append(task);
    }
    // Everybody who can hold a work order: the demo users (by the name colleagues see) and the
    // colleagues who never sign in here.
    const QJsonArray users
        = SandboxServer::dataFile(QStringLiteral("users.json")).object().value(QStringLiteral("users")).toArray();
    for (const QJsonValue &value : users) {
        // The demo users' records sit under "record" and give the colleague-facing name as
        // empName; the colleagues below give it as userName.
        const QJsonObject record = value.toObject().value(QStringLiteral("record")).toObject();
        demo->people.append(
            {text(record, "userId"), text(record, "empName"), text(record, "branchUserId"), text(record, "orgId"),
             text(record, "branchGroupId")});
    }
    for (const QJsonValue &group : data.value(QStringLiteral("groups")).toArray())
        demo->groups.append(group.toObject());
    for (const QJsonValue &value : data.value(QStringLiteral("colleagues")).toArray()) {
        const QJsonObject c = value.toObject();
        demo->people.append(
            {text(c, "userId"), text(c, "userName"), text(c, "branchUserId"), text(c, "orgId"), text(c, "groupId")});
    }

    // Received, forwarded, returned, done, deleted and new work orders outlive the sandbox.
    server.demoState().addSection(
        QStringLiteral("workOrders"),
        [demo] {
            // Saving writes every work order in full, in list order, including the dates already
            // turned into real days.
            QJsonArray tasks;
            for (const QJsonObject &task : std::as_const(demo->tasks))
                tasks.append(task);
            return QJsonValue(tasks);
        },
        [demo, todays](const QJsonValue &value) {
            // readTasks replaces the list only when every saved entry is a record with an id;
            // otherwise the work orders from the data file stay.
            if (!readTasks(value, &demo->tasks))
                return false;
            // The search opens on today: what is dated from today stays today's on a later day.
            for (QJsonObject &task : demo->tasks) {
                // A restored work order whose id was relatively dated in the data file gets this
                // start's dates back. So a "+0" order saved on an earlier day opens on today
                // again, while new or plainly dated work orders keep their saved dates.
                const auto fresh = todays->constFind(text(task, "id"));
                if (fresh == todays->cend())
                    continue;
                for (const char *key : {"startDate", "needEndDate"})
                    task.insert(QLatin1String(key), fresh->value(QLatin1String(key)));
            }
            return true;
        });

    // A new work order is numbered after the highest id so far and filed under its holder's group.
    registerTemporaryTaskDemo(server, [demo](const QJsonObject &fields) {
        // Ids are compared as numbers, and one that isn't a number counts as 0. If the highest id
        // is "1023", the new one is "1024" and its taskNo is "LS", today's yyyyMMdd and "1024". Id
        // "7" gives the suffix "0007", and id "12345" gives "2345".
        qlonglong last = 0;
        for (const QJsonObject &task : std::as_const(demo->tasks))
            last = qMax(last, text(task, "id").toLongLong());
        const QString id = QString::number(last + 1);
        QJsonObject task = fields;
        task.insert(QStringLiteral("id"), id);
        task.insert(QStringLiteral("taskId"), id);
        task.insert(QStringLiteral("taskNo"),
                    QStringLiteral("LS%1%2").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                                 id.right(4).rightJustified(4, QLatin1Char('0'))));
        // With an unknown holder the work order gets no groupId or groupName, so a list filtered
        // by group never shows it.
        if (const Person *holder = demo->person(text(task, "userId"))) {
            task.insert(QStringLiteral("groupId"), holder->groupId);
            if (const QJsonObject *group = demo->group(holder->groupId))
                task.insert(QStringLiteral("groupName"), group->value(QStringLiteral("groupName")));
        }
        demo->tasks.append(task);
        return task;
    });

    setBadgeCounter(server, QStringLiteral("myTask"), [demo](const QString &userId) {
        // Counts the user's pending work orders (state 1) in every organisation, unlike the list,
        // which also filters by orgId.
        int count = 0;
        for (const QJsonObject &task : std::as_const(demo->tasks))
            if (text(task, "userId") == userId && stateOf(task) == 1)
                ++count;
        return count;
    });

    // The returned work orders' tile counts what their list shows: the user's work orders of the
    // user's organisation that the back office returned (states 7 and 8).
    setBadgeCounter(server, QStringLiteral("taskBack"), [demo](const QString &userId) {
        // An unknown user counts 0, since isReturnedTo needs the person's organisation.
        const Person *me = demo->person(userId);
        int count = 0;
        for (const QJsonObject &task : std::as_const(demo->tasks))
            if (me && isReturnedTo(task, *me))
                ++count;
        return count;
    });

    server.registerAction(QStringLiteral("taskManage/getTaskEssentialsInfo"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        const QString orgId = request.queryValue(QStringLiteral("orgId"));
        const QString scope = request.queryValue(QStringLiteral("perStatus"));
        const QString state = request.queryValue(QStringLiteral("taskStatus"));
        const QString groupId = request.queryValue(QStringLiteral("groupId"));
        const QString taskNo = request.queryValue(QStringLiteral("taskNo"));
        const QString from = request.queryValue(QStringLiteral("startTime"));
        const QString to = request.queryValue(QStringLiteral("endTime"));
        // A missing, zero or unreadable pageSize or pageNo becomes 1.
        const int pageSize = qMax(1, request.queryValue(QStringLiteral("pageSize")).toInt());
        const int pageNo = qMax(1, request.queryValue(QStringLiteral("pageNo")).toInt());
        QJsonArray rows;
        for (const QJsonObject &task : std::as_const(demo->tasks)) {
            const QString holder = text(task, "userId");
            // Returned to the back office: nobody's any more.
            if (holder.isEmpty() || text(task, "orgId") != orgId)
                continue;
            // A taskStatus of "4" selects every state, like an empty one.
            if (!state.isEmpty() && state != QLatin1String("4") && text(task, "taskState") != state)
                continue;
            // perStatus "1" keeps only the user's own work orders, "2" only other people's, and
            // any other value both.
            if ((scope == QLatin1String("1") && holder != userId) || (scope == QLatin1String("2") && holder == userId))
                continue;
            if (!groupId.isEmpty() && text(task, "groupId") != groupId)
                continue;
            // The number matches any part of taskNo, ignoring case.
            if (!taskNo.isEmpty() && !text(task, "taskNo").contains(taskNo, Qt::CaseInsensitive))
                continue;
            if (!startsWithin(task, from, to))
                continue;
            rows.append(taskListRow(task));
        }
        QJsonArray page;
        // Rows are filtered first and then cut. With pageNo 3 and pageSize 10 the page takes rows
        // 20 to 29; a page past the end is empty.
        for (qsizetype i = qsizetype(pageNo - 1) * pageSize; i < rows.size() && page.size() < pageSize; ++i)
            page.append(rows.at(i));
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("taskList"), page}});
    });

    // The groups of the user's organisation: "status" and "groupList" only.
    server.registerAction(QStringLiteral("taskManage/getGroup"), [demo, &server](const Request &request) {
        // A signed-out user gets status -1 and an empty list here, not the expired answer the
        // other actions give.
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return answer({{QStringLiteral("status"), -1}, {QStringLiteral("groupList"), QJsonArray()}});
        const QString orgId = request.queryValue(QStringLiteral("orgId"));
        QJsonArray groups;
        for (const QJsonObject &group : std::as_const(demo->groups))
            if (text(group, "orgId") == orgId)
                groups.append(QJsonObject {{QStringLiteral("groupName"), group.value(QStringLiteral("groupName"))},
                                           {QStringLiteral("groupId"), group.value(QStringLiteral("groupId"))}});
        return answer({{QStringLiteral("status"), 1}, {QStringLiteral("groupList"), groups}});
    });

    // The user's work orders the back office returned (states 7 and 8), with its reasons.
    server.registerAction(
        QStringLiteral("taskManage/getRejectTaskEssentialsInfo"), [demo, &server](const Request &request) {
            const QString userId = request.queryValue(QStringLiteral("userId"));
            if (!server.isSignedIn(userId))
                return SandboxServer::expired();
            // Only userId and orgId are filled, the two fields isReturnedTo reads. The
            // organisation comes from the query, not from the user's record.
            const Person asking {userId, {}, {}, request.queryValue(QStringLiteral("orgId")), {}};
            QJsonArray rows;
            for (const QJsonObject &task : std::as_const(demo->tasks)) {
                if (isReturnedTo(task, asking))
                    rows.append(taskListRow(task));
            }
            return answer({{QStringLiteral("status"), 1},
                           {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                           {QStringLiteral("taskList"), rows}});
        });

    // The detail spells its text "statusinfo".
    server.registerAction(QStringLiteral("taskManage/getTaskInfo"), [demo, &server](const Request &request) {
        // The same key is passed to expired, so even that answer uses this spelling.
        const QString key = QStringLiteral("statusinfo");
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired(key);
        // An unknown taskId answers status 0 with an empty jsonData; a found one comes back as a
        // one-element array.
        const QJsonObject *task = demo->task(request.queryValue(QStringLiteral("taskId")));
        if (!task)
            return answer({{QStringLiteral("status"), 0},
                           {key, QStringLiteral("未找到该工单")},
                           {QStringLiteral("jsonData"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {key, QStringLiteral("查询成功")},
                       {QStringLiteral("jsonData"), QJsonArray {detailRecord(*task)}}});
    });

    server.registerAction(QStringLiteral("taskManage/taskChanage"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        // The requester must be a known person, because the organisation checks and the forward
        // history read the record.
        const Person *me = demo->person(userId);
        // The return's query carries "returnTask?": the back end takes the type up to the "?".
        const QString type = request.queryValue(QStringLiteral("chanageType")).section(QLatin1Char('?'), 0, 0);
        const QStringList ids = idsOf(request.queryValue(QStringLiteral("taskIds")));
        if (!me || ids.isEmpty())
            return SandboxServer::statusAnswer(0, QStringLiteral("参数有误"));
        // Every id is checked before anything changes. One unknown, other-organisation or
        // non-pending work order fails the whole request, and no work order is touched.
        QList<QJsonObject *> tasks;
        for (const QString &id : ids) {
            QJsonObject *task = demo->task(id);
            if (!task || text(*task, "orgId") != me->orgId)
                return SandboxServer::statusAnswer(0, QStringLiteral("未找到该工单"));
            if (stateOf(*task) != 1)
                return SandboxServer::statusAnswer(0, QStringLiteral("该工单已不是待办状态"));
            tasks << task;
        }
        QJsonObject kept;
        // As in queryObject, each key's first decoded value is kept; the whole set goes to
        // server.keep under the name of the hand-over that succeeds.
        for (const QString &item : request.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const QString name = item.section(QLatin1Char('='), 0, 0);
            if (!kept.contains(name))
                kept.insert(name, request.queryValue(name));
        }

        // Receiving needs every work order held by orgUserId, who must not be the requester. All
        // then move to the requester and stay in state 1.
        if (type == QLatin1String("getTask")) {
            const QString holder = request.queryValue(QStringLiteral("orgUserId"));
            for (QJsonObject *task : tasks) {
                if (text(*task, "userId") != holder || holder == userId)
                    return SandboxServer::statusAnswer(0, QStringLiteral("该工单已被他人领取"));
            }
            for (QJsonObject *task : tasks)
                task->insert(QStringLiteral("userId"), userId);
            server.keep(QStringLiteral("taskReceive"), kept);
            return SandboxServer::statusAnswer(1, QStringLiteral("领取成功"));
        }
        // Forwarding and returning need the requester to hold every listed work order.
        for (QJsonObject *task : tasks) {
            if (text(*task, "userId") != userId)
                return SandboxServer::statusAnswer(0, QStringLiteral("只能处理本人的工单"));
        }
        if (type == QLatin1String("sendTask")) {
            const Person *receiver = demo->person(request.queryValue(QStringLiteral("userRevcId")));
            // The receiver must be known, in the same organisation and someone other than the
            // sender.
            if (!receiver || receiver->orgId != me->orgId || receiver->userId == userId)
                return SandboxServer::statusAnswer(0, QStringLiteral("转发人有误"));
            const QString reason = request.queryValue(QStringLiteral("changeReason"));
            if (reason.trimmed().isEmpty())
                return SandboxServer::statusAnswer(0, QStringLiteral("请填写转发原因"));
            // All work orders of one request share one timestamp in their history.
            const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            for (QJsonObject *task : tasks) {
                // The history is an array under changeReason; a missing or non-array value starts
                // a new one.
                QJsonArray history = task->value(QStringLiteral("changeReason")).toArray();
                history.append(QJsonObject {{QStringLiteral("changeReason"), reason},
                                            {QStringLiteral("userSendName"), me->userName},
                                            {QStringLiteral("userRecvName"), receiver->userName},
                                            {QStringLiteral("changeTime"), when}});
                task->insert(QStringLiteral("changeReason"), history);
                // The state stays 1, so the work order shows in the receiver's list and myTask
                // badge.
                task->insert(QStringLiteral("userId"), receiver->userId);
            }
            server.keep(QStringLiteral("taskForward"), kept);
            return SandboxServer::statusAnswer(1, QStringLiteral("转发成功"));
        }
        if (type == QLatin1String("returnTask")) {
            // Back to the back office, which dispatches it again.
            for (QJsonObject *task : tasks)
                task->insert(QStringLiteral("userId"), QString());
            server.keep(QStringLiteral("taskReturn"), kept);
            return SandboxServer::statusAnswer(1, QStringLiteral("退回成功"));
        }
        // Reached only after every check has passed, and with nothing changed.
        return SandboxServer::statusAnswer(0, QStringLiteral("不支持的操作类型"));
    });

    // The lookup answers its list and text only, no status.
    server.registerAction(QStringLiteral("taskManage/getPersonnerInfo"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        const QString orgId = request.queryValue(QStringLiteral("orgId"));
        const QString name = request.queryValue(QStringLiteral("userName")).trimmed();
        QJsonArray found;
        for (const Person &person : std::as_const(demo->people)) {
            // People of other organisations and the requester are left out, so no one can pick
            // themselves as a forward's receiver.
            if (person.orgId != orgId || person.userId == userId)
                continue;
            // An empty name lists every colleague; otherwise any part of the name matches,
            // ignoring case.
            if (!name.isEmpty() && !person.userName.contains(name, Qt::CaseInsensitive))
                continue;
            found.append(QJsonObject {{QStringLiteral("userName"), person.userName},
                                      {QStringLiteral("userId"), person.userId},
                                      {QStringLiteral("branchUserId"), person.branchUserId}});
        }
        return answer({{QStringLiteral("jsonData"), found},
                       {QStringLiteral("statusInfo"),
                        found.isEmpty() ? QStringLiteral("未找到相关人员") : QStringLiteral("查询成功")}});
    });

    server.registerAction(QStringLiteral("taskManage/deleteTask"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        // Here the ids come under "taskId", comma-separated.
        const QStringList ids = idsOf(request.queryValue(QStringLiteral("taskId")));
        if (ids.isEmpty())
            return SandboxServer::statusAnswer(0, QStringLiteral("请选择要删除的工单"));
        // Every id is checked first: if one isn't the user's or isn't returned (state 7 or 8),
        // none is deleted. The organisation isn't checked.
        for (const QString &id : ids) {
            const QJsonObject *task = demo->task(id);
            if (!task || text(*task, "userId") != userId || (stateOf(*task) != 7 && stateOf(*task) != 8))
                return SandboxServer::statusAnswer(0, QStringLiteral("只能删除本人的退回工单"));
        }
        // Removes every work order whose id is listed.
        demo->tasks.removeIf([&ids](const QJsonObject &task) { return ids.contains(text(task, "id")); });
        server.keep(QStringLiteral("taskDelete"), QJsonObject {{QStringLiteral("taskId"), ids.join(QLatin1Char(','))}});
        return SandboxServer::statusAnswer(1, QStringLiteral("删除成功"));
    });

    // An empty text means success and any other text is the refusal. The state becomes "3"
    // whatever it was before.
    registerTaskPerformDemo(server, [demo](const QString &userId, const QString &taskId) {
        QJsonObject *task = demo->task(taskId);
        if (!task)
            return QStringLiteral("未找到该工单");
        if (text(*task, "userId") != userId)
            return QStringLiteral("只能提交本人的工单");
        // Submitted again (an update of the same feedback) it stays done.
        task->insert(QStringLiteral("taskState"), QStringLiteral("3"));
        return QString();
    });
}
