#pragma once

#include <QString>
#include <QVariantList>

class AnswerEnvelope;

// What the work-order screens share beyond the screen kit (Main/Screens): their own texts and the
// list key of their answers.
namespace TaskScreens {

// What a detail screen says when the back end answered with no work order in it.
inline QString noDetailText()
{
    return QStringLiteral("未获取到工单详情");
}

// The rows of a work-order list answer ("taskList"), each with its nulls as empty texts.
QVariantList listRows(const AnswerEnvelope &answer);

} // namespace TaskScreens
