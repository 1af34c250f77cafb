#pragma once

#include "CollectTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The collection form's fields, one row each: where a field stands (its section, its page of the
// base section, its control's name, caption and placeholder), the control that shows it, whether
// an application is complete without it, the record key it is saved under, its typing rules and
// what a new application starts with. The sections build their rows from this table and read and
// write their values by its keys; the completeness check, the saved record and the keyboard read
// it too. A field of the form is one row here.
//
// A section's values are a dictionary under its fields' keys, as the section shows them: a text
// control's text, a choice's title or code, a region's name and code. A key without an entry is
// a value the section never set (a choice whose list came back empty).
namespace CollectFields {

enum class Kind {
    Text, // a one-line text field
    Remark, // the multi-line remark
    Region, // a region list: its name under key, its code under codeKey
    Date, // a date, "yyyy/MM/dd", taken from a calendar
    Choice, // a back-end list of the application section: its code, or its name where it has none
    Photos, // the application's photographs
};

// When the application is incomplete without the field.
enum class Required {
    No,
    // When it shows the empty text. A value its section never set is not asked for: a choice whose
    // list came back empty offers nothing to choose.
    Shown,
    // Unless it holds a text: empty or never set alike (for the photographs: none taken).
    Always,
};

// What the field's return key does.
enum class Return {
    Nothing,
    Next, // the focus moves on to the control named next
    Done, // the keyboard closes
};

// What a new application's field shows before anybody types.
enum class Initial {
    None,
    FarExpiry, // "2049/12/31"
    CollectorName, // the signed-in user's "empName"
};

struct Field
{
    CollectSection section = CollectSection::Base;
    int page = 0; // of the base section's four pages; 0 elsewhere
    QString control {}; // the control's objectName; none for the photographs
    QString caption {};
    QString placeholder {};
    Kind kind = Kind::Text;
    Required required = Required::No;
    QString record {}; // the record it is saved in: "merInfo", "merApply" or "merPhotoList"
    QString key {}; // what it shows, under its record's key (a region's name)
    QString codeKey {}; // a region's code
    int tag = 0; // a select field's tag; its list or calendar carries tag + 1
    int limit = 0; // the most characters it takes; 0 for any number
    bool cutWhenDone = false; // a longer text is cut to the limit when its editing ends
    Return returnKey = Return::Nothing;
    QString next {}; // Return::Next: where the focus goes
    Initial initial = Initial::None;

    // The key the completeness check reads: the region's code, else the shown value.
    QString valueKey() const { return codeKey.isEmpty() ? key : codeKey; }
    // How the completeness check names it when it is missing: "merInfo.fProvinceID",
    // "merApply.MMCBig", and "merPhotoList" for the photographs.
    QString missingKey() const;
};

inline const QString FarExpiry = QStringLiteral("2049/12/31");

// Every field, section by section (base, application, photographs, terminal), each section's in
// the order it shows them.
const QList<Field> &all();
QList<Field> of(CollectSection section);
// The field of a control, of a missing key.
std::optional<Field> byControl(const QString &control);
std::optional<Field> byMissingKey(const QString &missingKey);
// The keys the form's fields save in a record, in order (a region's name, then its code).
QStringList keys(const QString &record);

// Whether a field is missing when it holds value (invalid: never set; the photographs: a list).
bool isMissing(const Field &field, const QVariant &value);
// The missing keys of a section's required fields, in order, for the values it shows.
QStringList missing(CollectSection section, const QVariantMap &values);

// What a new application's section shows before anybody types.
QVariantMap initialValues(CollectSection section, const QString &collectorName);

// The captions of the missing keys in the form's order ("商户名称、联系人"). The photographs name
// the document types one of which is still to be taken, when they are known.
QString captions(const QStringList &missing, const QStringList &photoTypes = {});

} // namespace CollectFields
