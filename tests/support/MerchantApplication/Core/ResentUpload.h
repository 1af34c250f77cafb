#pragma once

// What the upload server kept of a returned application sent back: one part per photograph,
// named by its file (field and file name), "image/jpg", a JPEG that decodes; and the registration
// text those parts call for, "<merTas><type>merChant</type><pic_url>name;stored path,size</pic_url>
// ...</merTas>", in the order sent.
#include "SandboxServer.h"

#include <QImage>
#include <QStringList>

namespace ResentUpload {

struct Check
{
    QString problem; // empty when the parts are as they should be
    QString merTas; // the registration text they call for
};

inline Check check(const QList<SandboxServer::Upload> &parts, const QStringList &photos)
{
    Check result;
    if (parts.size() != photos.size()) {
        result.problem = QStringLiteral("%1 parts for %2 photographs").arg(parts.size()).arg(photos.size());
        return result;
    }
    QString items;
    for (int i = 0; i < parts.size(); ++i) {
        const SandboxServer::Upload &part = parts.at(i);
        if (part.fieldName != photos.at(i) || part.fileName != photos.at(i) || part.contentType != "image/jpg"
            || !part.data.startsWith("\xFF\xD8") || QImage::fromData(part.data, "JPG").isNull()) {
            result.problem = QStringLiteral("part %1 (%2, %3, %4) is not %5 as a JPEG")
                                 .arg(i)
                                 .arg(part.fieldName, part.fileName, QString::fromLatin1(part.contentType), photos.at(i));
            return result;
        }
        items += QStringLiteral("<pic_url>%1;%2,%3</pic_url>")
                     .arg(photos.at(i), part.storedPath, QString::number(part.data.size()));
    }
    result.merTas = QStringLiteral("<merTas><type>merChant</type>") + items + QStringLiteral("</merTas>");
    return result;
}

} // namespace ResentUpload
