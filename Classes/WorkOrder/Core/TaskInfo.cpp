/*
 * Supplies the readings every work-order screen shares: state names for the search's choice, any
 * value as text through AnswerEnvelope::textOf, the numeric taskState, and the detail screen's
 * fixed label and key table. The table is built once, on first use; nothing else here keeps state.
 */
#include "TaskInfo.h"

#include "AnswerEnvelope.h"

namespace TaskInfo {

QString stateName(TaskStateCode state)
{
    switch (state) {
    case TaskStateCode::Todo:
        return QStringLiteral("待办");
    case TaskStateCode::Doing:
        return QStringLiteral("办理中");
    case TaskStateCode::Done:
        return QStringLiteral("已办");
    case TaskStateCode::All:
        return QStringLiteral("全部");
    case TaskStateCode::Returned:
    case TaskStateCode::ReturnedDoing:
        break;
    }
    // Reached for both returned states and for any integer cast to TaskStateCode that matches no
    // enumerator.
    return {};
}

QString text(const QVariant &value)
{
    return AnswerEnvelope::textOf(value);
}

int state(const QVariantMap &record)
{
    const QVariant value = record.value(QStringLiteral("taskState"));
    // A text state is trimmed first, so " 2 " gives 2; any other value goes through text(), so a
    // JSON number 2 gives "2" and then 2, while null or unparsable text gives 0.
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toInt();
    const QString asText = text(value);
    return asText.toInt();
}

const QList<DetailField> &detailFields()
{
    static const QList<DetailField> fields {
        {u"商户编号", "merchantNo"},    {u"商户名称", "merchantName"},  {u"工单编号", "taskNo"},
        {u"分店名称", "submerName"},    {u"联系人", "contactPerson"},   {u"联系人电话", "contactTel"},
        {u"客户经理", "managerName"},   {u"手机号码", "contactMobile"}, {u"所在区域", "groupName"},
        {u"分店地址", "submerAddress"}, {u"工单类型", "taskTypeName"},  {u"服务性质", "serviceNature"},
        {u"客服受入电话", "callerId"},  {u"开户人", "accountName"},     {u"下载人", "downloadPerson"},
        {u"签约人", "contractor"},      {u"签约时间", "signingTime"},   {u"行业功能", "industryFunction"},
        {u"派工时间", "startDate"},     {u"完成时限", "needEndDate"},   {u"服务原因", "serviceCouse"},
        {u"备注", "taskRemark"},
    };
    return fields;
}

} // namespace TaskInfo
