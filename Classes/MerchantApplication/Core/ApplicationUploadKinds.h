#pragma once

#include "UploadKind.h"

#include <QString>

// The merchant applications' uploads, registered as "merChant": the bulk upload of the stored
// applications (its journal lives in the application store) and the re-sending of a returned
// application (a file journal per application).
namespace ApplicationUploadKinds {

inline const QString Name = QStringLiteral("merChant");

// The photographs of an application: every name a picture, even one with "signature" in it; -1
// in a failed registration's text ends the sign-in, -1 in its answer is a refusal like any other.
UploadKind merchantApplication();
// The re-sending of a returned application: every photograph in a part named by its file,
// "image/jpg", encoded again at quality 50; -1 in any answer ends the sign-in.
UploadKind returnedApplication();

} // namespace ApplicationUploadKinds
