#include "AddTMSViewController.h"

#include "AnswerEnvelope.h"
#include "BarcodeReader.h"
#include "DIYTextField.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "Log.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SuccessMessage.h"
#include "TMSActions.h"
#include "TMSRequestInfo.h"
#include "TabletLayout.h"
#include "Theme.h"
#include "UnsavedWork.h"
#include "UserRecord.h"

#include <QLabel>
#include <QPushButton>

namespace {

using ScreenAnswers::AnswerDelay;

constexpr double ReaderMessageDelay = 1.5;
const QColor CaptionGrey(80, 80, 80);
// A caption whose number is refused, in the red the app marks a missing value with.
const QColor RefusedRed(0xd0, 0x02, 0x1b);

DIYTextField *numberField(const char *name, QWidget *parent)
{
    auto *field = new DIYTextField(parent);
    field->setObjectName(QLatin1String(name));
    QPalette white = field->palette();
    white.setColor(QPalette::Base, Qt::white);
    field->setPalette(white);
    ScreenLook::setTextLook(field, Qt::black, 17);
    // Numbers and letters only: no capitalisation or prediction getting in the way.
    field->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    return field;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *label = ScreenLook::plainLabel(text, parent);
    ScreenLook::setTextLook(label, CaptionGrey, 17);
    return label;
}

} // namespace

AddTMSViewController::AddTMSViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("AddTMSViewController"));
    setTitle(QStringLiteral("新增TMS申请"));
}

void AddTMSViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    buildView();
    m_keyboard = new KeyboardLift(this);
    for (DIYTextField *field : {m_merchantNoTextField, m_terminalNoTextField, m_SNNoTextField}) {
        m_keyboard->watch(field);
        // Return ends the editing of that field.
        connect(field, &QLineEdit::returnPressed, field, &QWidget::clearFocus);
    }
    m_waitHud = new ProgressHud(this);
    // What was typed or scanned is not dropped without a word; a saved request has gone.
    UnsavedWork::guard(
        this,
        [this] {
            const bool typed = !m_merchantNoTextField->text().isEmpty() || !m_terminalNoTextField->text().isEmpty()
                || !m_SNNoTextField->text().isEmpty();
            return typed && !m_saved ? UnsavedWork::Holds::Typed : UnsavedWork::Holds::Nothing;
        },
        [this] { popIfOnTop(this); });
}

void AddTMSViewController::buildView()
{
    m_merchantNoLabel = caption(QStringLiteral("商户号"), this);
    m_merchantNoTextField = numberField("merchantNoTextField", this);
    m_terminalNoLabel = caption(QStringLiteral("终端号"), this);
    m_terminalNoTextField = numberField("terminalNoTextField", this);
    m_SNNoLabel = caption(QStringLiteral("SN号"), this);
    m_SNNoTextField = numberField("SNNoTextField", this);

    m_barcodeBtn = new QPushButton(this);
    m_barcodeBtn->setObjectName(QStringLiteral("barcodeBtn"));
    m_barcodeBtn->setFlat(true);
    m_barcodeBtn->setToolTip(QStringLiteral("扫描条码"));
    m_barcodeBtn->setCursor(Qt::PointingHandCursor);
    connect(m_barcodeBtn, &QPushButton::clicked, this, &AddTMSViewController::getCode);

    m_submitBtn = ScreenLook::actionButton(QStringLiteral("提交"), this);
    m_submitBtn->setObjectName(QStringLiteral("submitBtn"));
    connect(m_submitBtn, &QPushButton::clicked, this, &AddTMSViewController::submitBtn);
    layoutViews();
}

void AddTMSViewController::layoutViews()
{
    if (!m_submitBtn)
        return;
    const int W = width();
    const int H = TabletLayout::layoutHeight(height());
    const double hL = (H - 68) / 14.0;
    const double hF = (H - 68) / 12.0;
    auto place = [](QWidget *widget, double x, double layoutY, double w, double h) {
        widget->setGeometry(QRectF(x, TabletLayout::placedY(0) + layoutY, w, h).toRect());
    };
    place(m_submitBtn, 15, H - 70, W - 30, 40);
    place(m_merchantNoLabel, 15, 86, 100, hL);
    place(m_merchantNoTextField, 15, 86 + (hL + 3), W - 30, hF);
    place(m_terminalNoLabel, 15, 86 + (hL + 3) + (hF + 5), 100, hL);
    place(m_terminalNoTextField, 15, 86 + 2 * (hL + 3) + (hF + 5), W - 30, hF);
    place(m_SNNoLabel, 15, 86 + 2 * (hL + 3) + 2 * (hF + 5), 100, hL);
    const double snY = 86 + 3 * (hL + 3) + 2 * (hF + 5);
    place(m_SNNoTextField, 15, snY, W - 35 - hF, hF);
    place(m_barcodeBtn, W - 15 - hF, snY, hF, hF);
    const int side = m_barcodeBtn->height();
    m_barcodeBtn->setIcon(QIcon(Image::named(QStringLiteral("barcode_scan"))));
    m_barcodeBtn->setIconSize(QSize(side, side));
}

void AddTMSViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // While the keyboard lifts the screen its frame is not the resting one.
    if (!m_keyboard || m_keyboard->liftedFrame().y() == 0)
        layoutViews();
}

void AddTMSViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Also back from the barcode reader: a field edited afterwards lifts the screen again.
    if (m_keyboard)
        m_keyboard->setObserving(true);
}

void AddTMSViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_keyboard)
        m_keyboard->setObserving(false);
}

void AddTMSViewController::submitBtn()
{
    // A second tap while the request is out, or once it is saved, neither checks nor shows anything.
    if (m_submit.isBusy() || m_saved)
        return;
    TMSActions::NewRequest tms;
    tms.merchNo = m_merchantNoTextField->text();
    tms.termNo = m_terminalNoTextField->text();
    tms.serialNo = m_SNNoTextField->text();
    // Every refused number's caption is marked; the first one is named.
    QString refused;
    const std::pair<QLabel *, QString> numbers[] = {
        {m_merchantNoLabel, tms.merchNo}, {m_terminalNoLabel, tms.termNo}, {m_SNNoLabel, tms.serialNo}};
    for (const auto &[caption, number] : numbers) {
        const QString problem = TMSRequestInfo::numberProblem(caption->text(), number);
        ScreenLook::setTextLook(caption, problem.isEmpty() ? CaptionGrey : RefusedRed, 17);
        if (refused.isEmpty())
            refused = problem;
    }
    if (!refused.isEmpty()) {
        showOverlayText(m_waitHud, refused, AnswerDelay);
        return;
    }

    m_waitHud->setMode(ProgressHud::Mode::Determinate);
    m_waitHud->setProgress(0);
    m_waitHud->setLabelText(QStringLiteral("正在提交"));
    m_waitHud->show(true);
    ScreenRequest request;
    request.path = TMSActions::save(UserRecord::stored(), tms);
    request.successLogPrefix = QStringLiteral("YES");
    ScreenAnswers::showRefusals(request);
    request.oneAtATime = &m_submit;
    request.onSuccess = [this](const AnswerEnvelope &) {
        // Said here, long enough to be read: the list asks for its requests again as it appears,
        // and its own answer ("查询成功") would otherwise be the last word.
        m_saved = true;
        // Then back to the list (unless the user has left already).
        SuccessMessage::showThenPop(this, m_waitHud, savedText());
    };
    sendScreenRequest(this, m_waitHud, request);
}

void AddTMSViewController::getCode()
{
    if (!BarcodeReader::isAvailable()) {
        showOverlayText(m_waitHud, BarcodeReader::unavailableText(), ReaderMessageDelay);
        return;
    }
    auto *reader = new BarcodeReaderView;
    reader->setDelegate(this);
    presentViewController(reader, true);
}

void AddTMSViewController::imagePickerController(BarcodeReaderView *, const BarcodeResult &result)
{
    if (result.kind == BarcodeResult::Kind::Text) {
        // A serial number names a device: the log keeps only its first characters.
        Log::system(Log::maskedKey(result.text));
        m_SNNoTextField->setText(result.text);
        dismissViewController(true);
        return;
    }
    // Bytes in no character set the reader knows: said, never put into the field as garbage.
    dismissViewController(true);
    showOverlayText(m_waitHud, QStringLiteral("无法识别条码内容，请手动输入SN号"), ReaderMessageDelay);
}
