// The demo back end of the collection form's photographs: the document types of the template's
// photo entry ("businessManage/getMerDocument"), by the entry's "actionId" and "templetVersion",
// from data/merdocuments.json. The answer is the common envelope with the status as a number and
// the types under "jsonData". Every template version of an entry has the same types; an entry the
// data does not know is refused with a text.

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Request = SandboxServer::RecordedRequest;

} // namespace

void registerMerDocumentDemo(SandboxServer &server)
{
    const QJsonObject data = SandboxServer::dataFile(QStringLiteral("merdocuments.json")).object();
    const QJsonObject byEntry = data.value(QStringLiteral("documentTypes")).toObject();

    server.registerAction(QStringLiteral("businessManage/getMerDocument"), [byEntry, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString entry = request.queryValue(QStringLiteral("actionId"));
        if (!byEntry.contains(entry))
            return SandboxServer::statusAnswer(0, QStringLiteral("未找到该模板的档案类型"));
        return SandboxServer::json(
            SandboxServer::envelope(1, QStringLiteral("查询成功"), byEntry.value(entry).toArray()));
    });
}
