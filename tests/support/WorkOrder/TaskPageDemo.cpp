/*
 * Builds each feedback-step page of a work order filled in with demo data. names lists the eleven
 * page class names that make accepts, and stepName gives each one its step title. workOrder reads
 * the first task of the sandbox workorders.json. make creates the named page under parent at frame
 * and fills its fields, partly from that task and partly from fixed text. signature draws strokes
 * for the advice page's sign button, and defineElements gives the server-defined form for
 * DefineView.
 */
#include "TaskPageDemo.h"

#include "AdviceBackView.h"
#include "CheckBoxButton.h"
#include "DIYTextField.h"
#include "DefineView.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "QuestionView.h"
#include "RecordVideoView.h"
#include "SandboxServer.h"
#include "SatisfactionBackView.h"
#include "SigninBackView.h"
#include "TaskFeedBackView.h"
#include "TaskInfo.h"
#include "TrainFeedBackView.h"
#include "TrainView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

namespace TaskPageDemo {

namespace {

// A merchant's signature, as the signature pad gives it: dark strokes on white.
QImage signature()
{
    // Draws on a 700 x 260 white image with a 7 px dark, round-capped pen: one curve of five cubic
    // segments from (90, 170) to (610, 100), and a nearly flat line beneath it.
    QImage image(700, 260, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 40), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(90, 170);
    path.cubicTo(120, 60, 170, 60, 180, 150);
    path.cubicTo(190, 220, 230, 80, 270, 120);
    path.cubicTo(300, 150, 320, 90, 360, 110);
    path.cubicTo(400, 130, 420, 200, 470, 140);
    path.cubicTo(510, 90, 560, 120, 610, 100);
    p.drawPath(path);
    p.drawLine(QPointF(240, 190), QPointF(560, 180));
    return image;
}

} // namespace

QStringList names()
{
    // stepName and make accept exactly these eleven names.
    return {QStringLiteral("TaskFeedBackView"),  QStringLiteral("SatisfactionBackView"),
            QStringLiteral("AdviceBackView"),    QStringLiteral("SigninBackView"),
            QStringLiteral("FaultFeedBackView"), QStringLiteral("FeedBackInfoView"),
            QStringLiteral("TrainView"),         QStringLiteral("TrainFeedBackView"),
            QStringLiteral("QuestionView"),      QStringLiteral("RecordVideoView"),
            QStringLiteral("DefineView")};
}

QString stepName(const QString &name)
{
    // A name outside the table gives an empty string, QHash::value's default.
    static const QHash<QString, QString> steps = {
        {QStringLiteral("TaskFeedBackView"), QStringLiteral("施工反馈")},
        {QStringLiteral("SatisfactionBackView"), QStringLiteral("满意度反馈")},
        {QStringLiteral("AdviceBackView"), QStringLiteral("商户意见")},
        {QStringLiteral("SigninBackView"), QStringLiteral("签收反馈")},
        {QStringLiteral("FaultFeedBackView"), QStringLiteral("故障反馈")},
        {QStringLiteral("FeedBackInfoView"), QStringLiteral("回访信息")},
        {QStringLiteral("TrainView"), QStringLiteral("培训")},
        {QStringLiteral("TrainFeedBackView"), QStringLiteral("培训反馈")},
        {QStringLiteral("QuestionView"), QStringLiteral("问卷调查")},
        {QStringLiteral("RecordVideoView"), QStringLiteral("录像")},
        {QStringLiteral("DefineView"), QStringLiteral("巡检表单")},
    };
    return steps.value(name);
}

QVariantMap workOrder()
{
    const QJsonArray tasks
        = SandboxServer::dataFile(QStringLiteral("workorders.json")).object().value(QStringLiteral("tasks")).toArray();
    // Only the first task is used, and no tasks gives an empty map. Each call reads the data file
    // again.
    return tasks.isEmpty() ? QVariantMap() : tasks.first().toObject().toVariantMap();
}

QVariantList defineElements()
{
    // Six elements, one of each type: text field, select, radio box, check box, label and text
    // area. The radio box's keys are JSON numbers while the others' are text, and the label and
    // select have no default.
    const char *json = R"([
      {"type": "textfield", "element": {"id": 9101, "lable": "商户营业面积（平方米）", "defaultv": "120"}},
      {"type": "select", "element": {"id": 9102, "lable": "网络接入方式",
        "item": [{"key": "1", "value": "有线宽带"}, {"key": "2", "value": "无线 Wi-Fi"}, {"key": "3", "value": "4G 移动网络"}]}},
      {"type": "radiobox", "element": {"id": 9103, "lable": "是否张贴受理标识", "defaultv": "1",
        "item": [{"key": 1, "value": "是"}, {"key": 0, "value": "否"}]}},
      {"type": "checkbox", "element": {"id": 9104, "lable": "已培训的交易", "defaultv": "1",
        "item": [{"key": "1", "value": "消费"}, {"key": "2", "value": "消费撤销"}, {"key": "3", "value": "退货"}, {"key": "4", "value": "结算"}]}},
      {"type": "label", "element": {"id": 9105, "lable": "以下由商户填写"}},
      {"type": "textarea", "element": {"id": 9106, "lable": "商户对服务的其他说明", "defaultv": ""}}
    ])";
    // An unparsable document would give an empty list, since array() of an invalid QJsonDocument
    // is empty.
    return QJsonDocument::fromJson(json).array().toVariantList();
}

QWidget *make(const QString &name, QWidget *parent, const QRect &frame)
{
    // The task is read once per call and used by the pages that show its fields.
    const QVariantMap task = workOrder();
    if (name == QLatin1String("TaskFeedBackView")) {
        TaskFeedBackView *page = TaskFeedBackView::taskFeedBackView(parent);
        page->setFrame(frame);
        page->taskIdTextField()->setText(TaskInfo::text(task, QStringLiteral("taskNo")));
        page->endTimeTextField()->setText(TaskInfo::text(task, QStringLiteral("needEndDate")));
        page->getArr(task.value(QStringLiteral("terminalList")).toList());
        page->setTaskTypeName(TaskInfo::text(task, QStringLiteral("taskTypeName")));
        page->taskRemarkTextField()->setText(QStringLiteral("商户要求营业高峰后上门"));
        page->describeTextField()->setText(QStringLiteral("旧终端已拆回，新终端安装调试完成，签到交易正常"));
        page->changeOperateWithoperate(QStringLiteral("归还"), 0);
        page->changeOperateWithoperate(QStringLiteral("已装"), 1);
        return page;
    }
    if (name == QLatin1String("SatisfactionBackView")) {
        SatisfactionBackView *page = SatisfactionBackView::satisfactionBackView(parent);
        page->setFrame(frame);
        page->btn1()->click();
        return page;
    }
    if (name == QLatin1String("AdviceBackView")) {
        AdviceBackView *page = AdviceBackView::adviceBackView(parent);
        page->setFrame(frame);
        page->MerchantAdviceTextView()->setPlainText(
            QStringLiteral("新终端打印清晰，希望下次上门前提前一天电话预约。"));
        // The signature image becomes the sign button's background.
        page->MerchsantSignBtn()->setBackgroundImage(signature());
        return page;
    }
    if (name == QLatin1String("SigninBackView")) {
        SigninBackView *page = SigninBackView::signinBackView(parent);
        page->setFrame(frame);
        page->btn1Tapped();
        page->btn3Tapped();
        page->btn4Tapped();
        page->addBtn();
        return page;
    }
    if (name == QLatin1String("FaultFeedBackView")) {
        FaultFeedBackView *page = FaultFeedBackView::faultFeedBackView(parent);
        page->setFrame(frame);
        page->terminalNoTextField()->setText(QStringLiteral("13300010"));
        // The select fields only get their titles set; no list is opened.
        page->isToDoorSelectField()->setTitle(QStringLiteral("是"));
        page->faultExplainSelectField()->setTitle(QStringLiteral("刷卡无反应"));
        page->faultTypeSelectField()->setTitle(QStringLiteral("硬件故障"));
        page->remarkTextView()->setPlainText(QStringLiteral("读卡头积灰，清洁后恢复正常。"));
        return page;
    }
    if (name == QLatin1String("FeedBackInfoView")) {
        FeedBackInfoView *page = FeedBackInfoView::feedBackInfoView(parent);
        page->setFrame(frame);
        page->callBackNameTextField()->setText(TaskInfo::text(task, QStringLiteral("callbackName")));
        page->callBackPhoneTextField()->setText(QStringLiteral("13910002000"));
        page->setSex(TaskInfo::text(task, QStringLiteral("callbackSex")));
        return page;
    }
    if (name == QLatin1String("DefineView")) {
        // Unlike the other pages, DefineView is made by its constructor with the frame. buildView
        // is called last, after the elements and the task's id and number are set.
        auto *page = new DefineView(frame, parent);
        page->setSubViewInfoList(defineElements());
        page->setTaskId(TaskInfo::text(task, QStringLiteral("taskId")));
        page->setTaskNo(TaskInfo::text(task, QStringLiteral("taskNo")));
        page->buildView();
        return page;
    }
    // The remaining four pages only get their frame. A name not in names() leaves page null, so
    // make returns nullptr.
    TaskPage *page = nullptr;
    if (name == QLatin1String("TrainView"))
        page = TrainView::trainView(parent);
    else if (name == QLatin1String("TrainFeedBackView"))
        page = TrainFeedBackView::trainFeedBackView(parent);
    else if (name == QLatin1String("QuestionView"))
        page = QuestionView::questionView(parent);
    else if (name == QLatin1String("RecordVideoView"))
        page = RecordVideoView::recordVideoView(parent);
    if (page)
        page->setFrame(frame);
    return page;
}

} // namespace TaskPageDemo
