// The headers nearly every test program without a widget includes, precompiled once for all of
// them (see tests/CMakeLists.txt). Qt and the standard library only: a project header here would
// hide a missing include in a test.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
