// The demo back end of the app's shell: organisations, sign-in, attendance, push binding, badge
// counts, password change, log-out, and the registration of uploaded photographs.

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

using DemoValues::queryObject;
using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

// One user read from users.json; password is changed by personnel/changePassword and restored by
// the "passwords" demo-state section, and badges give the fallback counts that
// personnel/getMessageNum answers.
struct DemoUser
{
    QString userName;
    QString password;
    QJsonObject record;
    QJsonObject badges;
};

// State shared by every action of registerMainDemo through one shared_ptr each lambda captures;
// user lookups scan the list in order, so with duplicate names or ids the first entry wins.
struct MainDemo
{
    QJsonArray orgs;
    QList<DemoUser> users;
    // Taken as it stands from main.json, whatever its JSON type, and handed back in getPosition's
    // extra fields.
    QJsonValue collectTime;

    // Returns a pointer into users, which stays valid only while that list is not appended to or
    // removed from.
    DemoUser *byName(const QString &userName)
    {
        for (DemoUser &user : users) {
            if (user.userName == userName)
                return &user;
        }
        return nullptr;
    }
    // The user of a request's session; none when that user id is not signed in.
    DemoUser *session(const SandboxServer &server, const QString &userId)
    {
        // Checks the sign-in first; a signed-in id that matches no user also yields null, which
        // the actions answer as an expired session.
        return server.isSignedIn(userId) ? byId(userId) : nullptr;
    }
    DemoUser *byId(const QString &userId)
    {
        for (DemoUser &user : users) {
            if (user.record.value(QStringLiteral("userId")).toString() == userId)
                return &user;
        }
        return nullptr;
    }
    // Compares as text: an orgId stored as a number in orgs.json converts to an empty string and
    // never matches.
    bool hasOrg(const QString &orgId) const
    {
        for (const QJsonValue &org : orgs) {
            if (org.toObject().value(QStringLiteral("orgId")).toString() == orgId)
                return true;
        }
        return false;
    }
};

// Every answer of this file goes through here; jsonData defaults to an empty array.
Answer envelope(int status, const QString &statusInfo, const QJsonValue &jsonData = QJsonArray {},
                const QJsonObject &extra = {})
{
    return SandboxServer::json(SandboxServer::envelope(status, statusInfo, jsonData, extra));
}

Answer expired()
{
    // Status -1 is the expired-session answer, distinct from the status 0 refusals.
    return envelope(-1, QStringLiteral("登录已失效，请重新登录"));
}

// The text of the user's QR code: a business card a merchant can scan to reach the staff member.
QString cardText(const QJsonObject &record)
{
    // One arg call with five strings fills %1 to %5 in a single pass, so a value containing "%2"
    // is not substituted again; missing fields come out empty.
    return QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:%1\nORG:%2\nTITLE:%3\nTEL:%4\nNOTE:工号 %5\nEND:VCARD")
        .arg(record.value(QStringLiteral("empName")).toString(), record.value(QStringLiteral("orgName")).toString(),
             record.value(QStringLiteral("post")).toString(), record.value(QStringLiteral("mobile")).toString(),
             record.value(QStringLiteral("empNo")).toString());
}

// The record as the sign-in answers it, with the addresses of this sandbox's own upload servers:
// the extranet one over TLS when that runs, the intranet one plain.
QJsonObject signInRecord(const SandboxServer &server, const DemoUser &user)
{
    // Example: with no TLS server, serverUrl and interServerUrl both get the plain address; with
    // both running, serverUrl gets TLS and interServerUrl plain; with neither, both are empty.
    QJsonObject record = user.record;
    const QString plain = server.uploadUrl();
    const QString tls = server.uploadTlsUrl();
    record.insert(QStringLiteral("serverUrl"), tls.isEmpty() ? plain : tls);
    record.insert(QStringLiteral("interServerUrl"), plain.isEmpty() ? tls : plain);
    return record;
}

// "<merTas><type>task</type><pic_url>name;path,size</pic_url><sign_url>name;url</sign_url></merTas>"
bool parseMerTas(const QString &text, QJsonObject *registration)
{
    // Anchored at both ends with DotMatchesEverything, so items may span lines and the greedy (.*)
    // runs to the final closing tag; an empty type fails at once.
    static const QRegularExpression whole(QStringLiteral("^<merTas><type>([^<]*)</type>(.*)</merTas>$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // The \1 back-reference makes the closing tag match the opening one, so
    // "<pic_url>…</sign_url>" is not an item.
    static const QRegularExpression item(QStringLiteral("<(pic_url|sign_url)>([^<]*)</\\1>"));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch() || match.captured(1).isEmpty())
        return false;
    QJsonArray pictures;
    QJsonArray signatures;
    QString rest = match.captured(2);
    auto it = item.globalMatch(rest);
    // consumed tracks the end of the last item; each next item must start exactly there, so any
    // text before or between items rejects the whole text.
    qsizetype consumed = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() != consumed)
            return false; // text between the items
        consumed = m.capturedEnd();
        const QString value = m.captured(2);
        // section splits at the first ';' only: the name is what precedes it, and after keeps
        // everything else, including further semicolons.
        const QString name = value.section(QLatin1Char(';'), 0, 0);
        const QString after = value.section(QLatin1Char(';'), 1);
        // Checked after splitting because section on a value without ';' returns the whole value
        // as the name and an empty after.
        if (!value.contains(QLatin1Char(';')))
            return false;
        if (m.captured(1) == QLatin1String("pic_url")) {
            // The last comma separates path from size, so a path may contain commas:
            // "a.jpg;/up/x,1.jpg,2048" gives name "a.jpg", path "/up/x,1.jpg", size "2048", kept
            // as text and not checked as a number.
            const qsizetype comma = after.lastIndexOf(QLatin1Char(','));
            if (comma < 0)
                return false;
            pictures.append(QJsonObject {{QStringLiteral("uploadFileName"), name},
                                         {QStringLiteral("filePath"), after.left(comma)},
                                         {QStringLiteral("fileSize"), after.mid(comma + 1)}});
        } else {
            signatures.append(QJsonObject {{QStringLiteral("uploadFileName"), name}, {QStringLiteral("url"), after}});
        }
    }
    // Trailing text after the last item fails; a type with no items passes with empty arrays.
    if (consumed != rest.size())
        return false;
    // The output is written only once everything has parsed, so a rejected text leaves
    // registration as the caller passed it.
    registration->insert(QStringLiteral("type"), match.captured(1));
    registration->insert(QStringLiteral("pictures"), pictures);
    registration->insert(QStringLiteral("signatures"), signatures);
    return true;
}

using BadgeCounters = QHash<QString, BadgeCounter>;

// Counters by server: tests start several sandboxes one after another.
QHash<const SandboxServer *, BadgeCounters> &badgeCounters()
{
    // Keyed by server address; an entry is dropped when its server is destroyed, so a later server
    // at the same address starts empty.
    static QHash<const SandboxServer *, BadgeCounters> counters;
    return counters;
}

} // namespace

void setBadgeCounter(SandboxServer &server, const QString &key, BadgeCounter counter)
{
    QHash<const SandboxServer *, BadgeCounters> &all = badgeCounters();
    // The destroyed connection is made only when the server has no entry yet; removing keys later
    // leaves an empty entry, so a server is never connected twice.
    if (!all.contains(&server)) {
        const SandboxServer *address = &server;
        QObject::connect(&server, &QObject::destroyed, [address] { badgeCounters().remove(address); });
    }
    // A null counter removes the key, and that badge falls back to the count in users.json.
    if (counter)
        all[&server].insert(key, std::move(counter));
    else
        all[&server].remove(key);
}

void registerMainDemo(SandboxServer &server)
{
    // Shared so that all the action lambdas see one set of users and keep it alive after this
    // function returns.
    auto demo = std::make_shared<MainDemo>();
    demo->orgs
        = SandboxServer::dataFile(QStringLiteral("orgs.json")).object().value(QStringLiteral("orgList")).toArray();
    demo->collectTime
        = SandboxServer::dataFile(QStringLiteral("main.json")).object().value(QStringLiteral("collectTime"));
    const QJsonArray users
        = SandboxServer::dataFile(QStringLiteral("users.json")).object().value(QStringLiteral("users")).toArray();
    for (const QJsonValue &value : users) {
        const QJsonObject object = value.toObject();
        DemoUser user {
            object.value(QStringLiteral("userName")).toString(), object.value(QStringLiteral("password")).toString(),
            object.value(QStringLiteral("record")).toObject(), object.value(QStringLiteral("badges")).toObject()};
        server.setPictureText(user.userName, cardText(user.record));
        demo->users.append(user);
    }

    // A changed password stays changed: the app keeps the new one in its secret store.
    server.demoState().addSection(
        QStringLiteral("passwords"),
        [demo] {
            QJsonObject passwords;
            for (const DemoUser &user : std::as_const(demo->users))
                passwords.insert(user.userName, user.password);
            return QJsonValue(passwords);
        },
        [demo](const QJsonValue &value) {
            // Restoring rejects a non-object or any non-string or empty password before touching a
            // user, so a bad value changes nothing; names not in users are ignored.
            const QJsonObject passwords = value.toObject();
            if (!value.isObject())
                return false;
            for (const QJsonValue &password : passwords)
                if (!password.isString() || password.toString().isEmpty())
                    return false;
            for (DemoUser &user : demo->users)
                if (passwords.contains(user.userName))
                    user.password = passwords.value(user.userName).toString();
            return true;
        });

    // As the back end sends it: the list alone, no envelope.
    server.registerAction(QStringLiteral("personel/getOrgInfo"), [demo](const Request &) {
        // Answers without any session check.
        return SandboxServer::json(QJsonObject {{QStringLiteral("orgList"), demo->orgs}});
    });

    server.registerAction(QStringLiteral("pad/isLogin"), [demo, &server](const Request &request) {
        const QString userName = request.queryValue(QStringLiteral("userName"));
        const QString password = request.queryValue(QStringLiteral("workPwd"));
        const QString orgId = request.queryValue(QStringLiteral("orgId"));
        // The order of checks picks the message: incomplete fields, unknown organisation, wrong
        // name or password, then a user of another organisation.
        if (userName.isEmpty() || password.isEmpty() || orgId.isEmpty())
            return envelope(0, QStringLiteral("登录信息不完整"));
        if (!demo->hasOrg(orgId))
            return envelope(0, QStringLiteral("所选组织机构不存在"));
        DemoUser *user = demo->byName(userName);
        if (!user || user->password != password)
            return envelope(0, QStringLiteral("用户名或密码错误"));
        if (user->record.value(QStringLiteral("orgId")).toString() != orgId)
            return envelope(0, QStringLiteral("该用户不属于所选组织机构"));
        const QJsonObject record = signInRecord(server, *user);
        // The session is keyed by the record's userId, which every later action passes as its
        // "userId" query value.
        server.setSignedIn(record.value(QStringLiteral("userId")).toString(), true);
        server.keep(QStringLiteral("signIn"), queryObject(request));
        return envelope(1, QStringLiteral("登录成功"), QJsonArray {record});
    });

    server.registerAction(QStringLiteral("taskManage/getPosition"), [demo, &server](const Request &request) {
        if (!demo->session(server, request.queryValue(QStringLiteral("userId"))))
            return expired();
        return envelope(1, QStringLiteral("查询成功"), QJsonArray {},
                        {{QStringLiteral("collectTime"), demo->collectTime}});
    });

    server.registerAction(QStringLiteral("personel/saveEmpAttendance"), [demo, &server](const Request &request) {
        if (!demo->session(server, request.queryValue(QStringLiteral("userId"))))
            return expired();
        server.keep(QStringLiteral("attendance"), queryObject(request));
        return envelope(1, QStringLiteral("考勤信息保存成功"));
    });

    // Answers without any session check, and keeps every call.
    server.registerAction(QStringLiteral("pushManager/getAppInfo"), [&server](const Request &request) {
        server.keep(QStringLiteral("pushChannel"), queryObject(request));
        return envelope(1, QStringLiteral("推送绑定成功"));
    });

    server.registerAction(QStringLiteral("personnel/getMessageNum"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        const DemoUser *user = demo->session(server, userId);
        if (!user)
            return expired();
        // Starts from the users.json badges; each registered counter overwrites or adds its key.
        // Example: badges {"myTask":3,"taskBack":1} with a "myTask" counter returning 7 answer
        // {"myTask":7,"taskBack":1}.
        QJsonObject counts = user->badges;
        const BadgeCounters counters = badgeCounters().value(&server);
        for (auto it = counters.cbegin(); it != counters.cend(); ++it)
            counts.insert(it.key(), it.value()(userId));
        return envelope(1, QStringLiteral("查询成功"), QJsonArray {counts});
    });

    server.registerAction(QStringLiteral("personnel/changePassword"), [demo, &server](const Request &request) {
        DemoUser *user = demo->session(server, request.queryValue(QStringLiteral("userId")));
        if (!user)
            return expired();
        // The name must be the session's own, exactly as it was typed (escaped on the way).
        if (user->userName != request.queryValue(QStringLiteral("userName")))
            return envelope(0, QStringLiteral("用户名与登录用户不符"));
        // The old password is checked before the new one is checked for emptiness.
        if (user->password != request.queryValue(QStringLiteral("originalpassword")))
            return envelope(0, QStringLiteral("原密码错误"));
        const QString password = request.queryValue(QStringLiteral("password"));
        if (password.isEmpty())
            return envelope(0, QStringLiteral("新密码不能为空"));
        // Held in memory; the "passwords" section carries it into saved demo state.
        user->password = password;
        server.keep(QStringLiteral("passwordChange"), queryObject(request));
        return envelope(1, QStringLiteral("密码修改成功"));
    });

    server.registerAction(QStringLiteral("pad/isLogout"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!demo->session(server, userId))
            return expired();
        // Signing out means the next request with this userId gets the expired answer.
        server.setSignedIn(userId, false);
        server.keep(QStringLiteral("logout"), queryObject(request));
        return envelope(1, QStringLiteral("注销成功"));
    });

    server.registerAction(QStringLiteral("personel/getupdatePicInfo"), [demo, &server](const Request &request) {
        if (!demo->session(server, request.queryValue(QStringLiteral("userId"))))
            return expired();
        // Starts from the query values, so the parsed type, pictures and signatures overwrite any
        // query keys of the same names.
        QJsonObject registration = queryObject(request);
        if (!parseMerTas(request.queryValue(QStringLiteral("picInfo")), &registration))
            return envelope(0, QStringLiteral("图片信息格式有误"));
        // Files named in the text that never reached the upload server; a demo shows them rather
        // than failing, so that a screen can still be walked through.
        QSet<QString> stored;
        // Paths are matched exactly against the stored paths of uploads; missing files are only
        // listed, and the answer stays status 1.
        for (const SandboxServer::Upload &upload : server.uploads())
            stored.insert(upload.storedPath);
        QJsonArray missing;
        for (const QJsonValue &picture : registration.value(QStringLiteral("pictures")).toArray()) {
            const QString path = picture.toObject().value(QStringLiteral("filePath")).toString();
            if (!stored.contains(path))
                missing.append(path);
        }
        registration.insert(QStringLiteral("missing"), missing);
        server.keep(QStringLiteral("picRegistration"), registration);
        return envelope(1, QStringLiteral("图片同步成功"));
    });
}
