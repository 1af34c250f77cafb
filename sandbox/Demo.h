#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class SandboxServer;

// The demo back end, one function per subsystem, each registering the actions of its screens
// with SandboxServer::registerAction. SandboxServer::loadDemoData calls them all; a subsystem that
// gains screens adds its function here and its actions in a Demo<Subsystem>.cpp of its own.
void registerMainDemo(SandboxServer &server); // sign-in, attendance, home, uploads (DemoMain.cpp)
void registerWorkOrderDemo(SandboxServer &server); // lists, detail, hand-overs (DemoWorkOrder.cpp)
void registerMerchantDemo(SandboxServer &server); // merchant search, branches, applications (DemoMerchant.cpp)
// The application progress lookup: the search and one application's progress (DemoSchedule.cpp).
void registerScheduleDemo(SandboxServer &server);
void registerTMSDemo(SandboxServer &server); // terminal-management requests (DemoTMS.cpp)
// The bulk upload of saved applications (DemoBatchUpload.cpp). The switch: which applications (each
// a "submitDict" as the app sends it) the back end accepts; all of them without one.
void registerBatchUploadDemo(SandboxServer &server);
using ApplicationFilter = std::function<bool(const QJsonObject &application)>;
void setApplicationFilter(SandboxServer &server, ApplicationFilter accept);
// The returned applications: the lists with reasons, the records, deletion and the corrected
// application sent back (DemoTreatyReturn.cpp).
void registerTreatyReturnDemo(SandboxServer &server);
// The province, city and county lists and the reverse geocoding of the demo positions (DemoRegion.cpp).
void registerRegionDemo(SandboxServer &server);
// The document types of the collection form's photo section (DemoMerDocument.cpp).
void registerMerDocumentDemo(SandboxServer &server);
// The collection form's template of sections (DemoCollect.cpp).
void registerCollectDemo(SandboxServer &server);
// The application section's choice lists: equipment types, merchant categories, fee rates (DemoApplyLists.cpp).
void registerApplyListsDemo(SandboxServer &server);
// The temporary work order: merchants, business and document types, the work order
// (DemoTemporaryTask.cpp); registered by registerWorkOrderDemo. An accepted temporary work order
// becomes a work order through add(task): the work orders give it its "id", "taskId", "taskNo"
// and group, and answer the record as kept.
using TaskAdder = std::function<QJsonObject(const QJsonObject &task)>;
void registerTemporaryTaskDemo(SandboxServer &server, TaskAdder add);

// The perform screen's actions (DemoTaskPerform.cpp): templates, photograph templates, forms, fault
// lists and the submission; registerWorkOrderDemo calls it. A submission reaches the work orders
// through finish(userId, taskId), which moves the order to done ("3") and answers an empty text,
// or answers why not.
using TaskFinisher = std::function<QString(const QString &userId, const QString &taskId)>;
void registerTaskPerformDemo(SandboxServer &server, TaskFinisher finish);

// The counts of the home tiles' badges ("myTask", "taskBack", "agreeMentBackCount") for a signed-in
// user. A subsystem's demo that keeps such records registers a counter for its key, so the badge
// follows its data (a work order received, a returned application sent again); a key without
// a counter answers the user's count in users.json.
using BadgeCounter = std::function<int(const QString &userId)>;
void setBadgeCounter(SandboxServer &server, const QString &key, BadgeCounter counter);
