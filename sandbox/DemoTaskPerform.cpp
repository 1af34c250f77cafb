// The demo back end of the perform screen: the template of each work-order type, the photograph
// templates, the server-defined forms and the fault lists of data/taskperform.json, and the
// submission, kept in memory ("taskSubmission") with the work order moved to done.

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using DemoValues::answer;
using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;




// The work-order type tables ("templates", "documents", "elements") are objects keyed by the type
// id, each id leading to an array. One instance is shared through a shared_ptr by the lambdas that
// read it, so it lives as long as they do.
struct PerformDemo
{
    // The root object of taskperform.json, read once when the actions are registered; the shown
    // code only reads it, so a change to the file shows only after a restart.
    QJsonObject data;

    // A missing table or type gives an empty array, because a missing key yields an undefined
    // value whose toObject() and toArray() are empty. Callers therefore ask has() first to tell
    // "not configured" from "configured as empty".
    QJsonArray of(const char *table, const QString &taskTypeId) const
    {
        return data.value(QLatin1String(table)).toObject().value(taskTypeId).toArray();
    }
    // A type listed with an empty array still counts as configured, so it is answered with status
    // 1 and an empty list.
    bool has(const char *table, const QString &taskTypeId) const
    {
        return data.value(QLatin1String(table)).toObject().contains(taskTypeId);
    }
};

// The work order a record is about: the "taskId" of the first feedback that carries one (the
// feedbacks with the base keys, or the form's rows).
QString taskIdOf(const QJsonValue &value)
{
    // Searches depth first, taking an object's own "taskId" before its nested values; nested
    // values are visited in QJsonObject's sorted key order. For example,
    // {"a":{"taskId":"7"},"b":{"taskId":"9"}} gives "7".
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("taskId"));
        if (id.isString() && !id.toString().isEmpty())
            return id.toString();
        // A numeric id is turned into text through toInteger(), so 42 becomes "42" with no decimal
        // part.
        if (id.isDouble())
            return QString::number(id.toInteger());
        // An empty string or any other kind of "taskId" does not stop the search; it goes on into
        // the object's values.
        for (const QJsonValue &inner : object)
            if (const QString found = taskIdOf(inner); !found.isEmpty())
                return found;
    } else if (value.isArray()) {
        for (const QJsonValue &inner : value.toArray())
            if (const QString found = taskIdOf(inner); !found.isEmpty())
                return found;
    }
    // Nothing found: the submission is then refused as incomplete.
    return QString();
}

// The feedback id the record is filed under.
QString feedbackIdOf(const QJsonObject &record)
{
    // Looks only at the record's direct object values, in sorted key order, and takes only a text
    // id. A number under "taskFeedBackId" gives an empty string here.
    for (const QJsonValue &value : record)
        if (value.isObject())
            if (const QString id = value.toObject().value(QStringLiteral("taskFeedBackId")).toString(); !id.isEmpty())
                return id;
    return QString();
}

} // namespace

// finish either moves the work order to done or returns the text of a refusal.
void registerTaskPerformDemo(SandboxServer &server, TaskFinisher finish)
{
    auto demo = std::make_shared<PerformDemo>();
    demo->data = SandboxServer::dataFile(QStringLiteral("taskperform.json")).object();

    // The template spells its text "statusinfo".
    server.registerAction(QStringLiteral("taskManage/getTaskTemplet"), [demo, &server](const Request &request) {
        // The same key is passed to expired(), so even the sign-in answer spells its text the way
        // the template answer does.
        const QString key = QStringLiteral("statusinfo");
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired(key);
        const QString type = request.queryValue(QStringLiteral("taskTypeId"));
        // A type without a template is answered with status 0 and an empty "taskList" rather than
        // with an error.
        if (!demo->has("templates", type))
            return answer({{QStringLiteral("status"), 0},
                           {key, QStringLiteral("该工单类型尚未配置模板")},
                           {QStringLiteral("taskList"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {key, QStringLiteral("模板加载成功")},
                       {QStringLiteral("taskList"), demo->of("templates", type)}});
    });

    server.registerAction(QStringLiteral("taskManage/getTaskDocument"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString type = request.queryValue(QStringLiteral("taskTypeId"));
        if (!demo->has("documents", type))
            return answer({{QStringLiteral("status"), 0},
                           {QStringLiteral("statusInfo"), QStringLiteral("该工单类型尚未配置拍照模板")},
                           {QStringLiteral("documentList"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("documentList"), demo->of("documents", type)}});
    });

    server.registerAction(QStringLiteral("taskManage/getEleInfo"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString type = request.queryValue(QStringLiteral("taskTypeId"));
        if (!demo->has("elements", type))
            return answer({{QStringLiteral("status"), 0},
                           {QStringLiteral("statusInfo"), QStringLiteral("该工单类型尚未配置表单")},
                           {QStringLiteral("jsonData"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("jsonData"), demo->of("elements", type)}});
    });

    server.registerAction(QStringLiteral("taskManage/initFaultInfo"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        // The fault lists do not depend on a work-order type; they are answered as they stand in
        // the data file.
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("faultReasons"), demo->data.value(QStringLiteral("faultReasons"))},
                       {QStringLiteral("faultTypes"), demo->data.value(QStringLiteral("faultTypes"))}});
    });

    // The body is the one-element array of the record.
    server.registerAction(QStringLiteral("taskManage/saveOrUpdateTaskInfo"), [finish, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        // Parse errors are not read separately: a body that fails to parse gives a null document,
        // which the isArray() check below rejects.
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        if (!body.isArray() || body.array().size() != 1 || !body.array().first().isObject())
            return SandboxServer::statusAnswer(0, QStringLiteral("提交信息格式有误"));
        const QJsonObject record = body.array().first().toObject();
        const QString taskId = taskIdOf(record);
        if (taskId.isEmpty())
            return SandboxServer::statusAnswer(0, QStringLiteral("提交信息不完整"));
        // The work order is finished before anything is kept, so a refused submission leaves no
        // "taskSubmission" behind.
        if (const QString refused = finish(userId, taskId); !refused.isEmpty())
            return SandboxServer::statusAnswer(0, refused);
        // The record is kept whole, next to the task and feedback ids taken from it.
        server.keep(QStringLiteral("taskSubmission"),
                    QJsonObject {{QStringLiteral("taskId"), taskId},
                                 {QStringLiteral("taskFeedBackId"), feedbackIdOf(record)},
                                 {QStringLiteral("record"), record}});
        return SandboxServer::statusAnswer(1, QStringLiteral("提交成功"));
    });
}
