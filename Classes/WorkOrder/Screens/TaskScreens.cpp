#include "TaskScreens.h"

#include "RowsModel.h"

namespace TaskScreens {

QVariantList listRows(const AnswerEnvelope &answer)
{
    return RowsModel::rowsOf(answer, QStringLiteral("taskList"));
}

} // namespace TaskScreens
