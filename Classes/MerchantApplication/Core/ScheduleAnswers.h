#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class AnswerEnvelope;

// What the progress lookup's two answers hold, read without a widget. Status 1 is taken as the
// number or as the text "1" alike (AnswerEnvelope): a back end that sends either is understood.
namespace ScheduleAnswers {

// The applications found: the answer's "merList" as it came (nulls as empty texts), at most the
// one page asked for.
QVariantList merchantRows(const AnswerEnvelope &answer);

// What a found application hands to its progress detail, as its row shows it.
struct HandOver
{
    QString protocolId; // "merchantProtocolId"
    QString merchantName; // "merchantName"
    QString merchantDate; // "CollectTime"
};
HandOver handOverOf(const QVariantMap &row);

// One application's progress: the first element of the answer's "jsonData". Texts as the back
// end sent them (a number sent as a JSON number reads as its text).
struct Progress
{
    bool found = false; // "jsonData" had a first record; everything below is empty when not
    QString merchantStatus;
    QString merchantName;
    QString terminalInstalled;
    QString terminalTotal;
    QVariantList protocolNodes; // "person", "time", "schedule", "descr"
    QVariantList taskNodes; // "submerName", "taskStatus", "updateTime", "managerName", "taskNo", "submerAddress"

    static Progress fromAnswer(const AnswerEnvelope &answer);

    // Installed over total, for the progress bar, within 0 to 1; nothing when the total reads 0
    // (or no number): there is no share of nothing to show.
    std::optional<double> fraction() const;
};

// The number a text begins with, as a decimal ("3台" 3, " 2.5" 2.5); 0 when it begins with none.
double leadingNumber(const QString &text);

} // namespace ScheduleAnswers
