#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <variant>

// What each page of the perform screen holds, as plain values. A page hands its values over
// (values()) and takes them back (setValues()); the answers the back end reads are made from the
// values here, never from the widgets. A choice is kept as the code it was chosen as: no code is
// looked up again from the text a field shows, so two entries that show the same text still send
// their own codes.
namespace TaskPageValues {

// The construction feedback.
struct Construction
{
    // The code of the construction state ("constructStatus"); empty while none is chosen.
    QString constructStatus = QStringLiteral("1");
    QString remark;
    QString taskDesc;
    // The device rows in table order, each with the code of its operation in "states" ("0" until
    // one is chosen).
    QVariantList devices;

    bool operator==(const Construction &) const = default;
};

// The merchant's satisfaction: 0 while no box is ticked, else the ticked box, 1 to 4.
struct Satisfaction
{
    int selected = 0;

    bool operator==(const Satisfaction &) const = default;
};

// The merchant's sign-for: which of the five items are ticked, and the count of terminals as
// typed (digits; empty while the field holds no number).
struct SignFor
{
    std::array<bool, 5> items {};
    QString terminalNum = QStringLiteral("1");

    bool operator==(const SignFor &) const = default;
};

// The merchant's advice as typed.
struct Advice
{
    QString merchantSuggest;

    bool operator==(const Advice &) const = default;
};

// The fault feedback. The three choices are the names the user chose (they are what the back
// end reads); a null name is no choice and leaves its key out.
struct Fault
{
    QString terminalNo;
    QString isHandle;
    QString faultReason;
    QString faultType;
    QString remark;

    bool operator==(const Fault &) const = default;
};

// The call-back person; sex is "男" or "女".
struct CallBack
{
    QString callbackName;
    QString callbackPhone;
    QString callbackSex = QStringLiteral("男");

    bool operator==(const CallBack &) const = default;
};

// The server-defined form: the element list it was built from, the work order it answers for,
// and one answer per element in list order: the text of a "textfield" or "textarea"; the key of
// the chosen item of a "select" or "radiobox" (an empty text when it has no items); the keys of
// the ticked items of a "checkbox" in item order, as a list; nothing (an invalid value) for any
// other type.
struct Define
{
    QVariantList elements;
    QString taskId;
    QString taskNo;
    QVariantList answers;

    bool operator==(const Define &) const = default;
};

// The values of any page; none for a page without fields.
using Page = std::variant<std::monostate, Construction, Satisfaction, SignFor, Advice, Fault, CallBack, Define>;

// The rating of satisfaction box n (1 to 4); empty for any other n.
QString rating(int n);
// The item of sign-for box n (1 to 5) as it is sent, with its trailing comma.
QString signForItem(int n);

// The answers of each page as the back end reads them. now: the moment of the submission (the
// dates sent are its day, "yyyy-MM-dd", or for the construction its time).
//
//   construction  "backcauses" "", "feedbackType" "0", "constructStatus" (absent while none is
//                 chosen), "completeDate" ("yyyy-MM-dd HH:mm:ss"), "taskDesc", "remark"
//   satisfaction  "merchantEvaluation" (empty while none is ticked), "merchantRecommend" and
//                 "merchantSignPic" (empty), "feedBackDate"
//   sign-for      "terminalnNum" (the count as a decimal number, 0 without one), "objectInfo"
//                 (the ticked items in box order, empty when none is), "feedBackDate"
//   advice        "merchantSuggest", "feedBackDate"
//   fault         "terminalNo", "remark", and "isHandle", "faultReason", "faultType" unless null
//   call-back     "callbackSex" ("女" or else "男"), "callbackName", "callbackPhone"
QVariantMap taskFeedBackInfo(const Construction &values, const QDateTime &now);
QVariantMap satisfactionBackInfo(const Satisfaction &values, const QDateTime &now);
QVariantMap signinBackInfo(const SignFor &values, const QDateTime &now);
QVariantMap adviceBackInfo(const Advice &values, const QDateTime &now);
QVariantMap faultFeedBackInfo(const Fault &values);
QVariantMap feedBackInfo(const CallBack &values);

// The form's answers: one per element, in list order, with "customId" (the element's "id"),
// "keyName" (its "lable"), "taskId", "taskNo" and "keyValue" (the answer; the keys of a checkbox
// joined by ","). A value that is missing leaves its key out.
QVariantList submitInfoList(const Define &values);

} // namespace TaskPageValues
