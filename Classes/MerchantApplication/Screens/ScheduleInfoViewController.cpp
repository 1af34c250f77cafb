/*
 * Shows one application's progress: caption and value rows for the merchant, its status and
 * terminal counts, a progress bar, and two foldable node lists. All of these are filled from one
 * status request. viewDidLoad builds the widgets, sends the request for m_protocolId and writes
 * the name and date known beforehand; progressReceived fills the remaining rows and both row
 * models when the answer comes. The task list's button and scroll view lie over the protocol
 * list's area and are shown only while m_tab1isOpen is set. layoutViews places everything from the
 * view's size and the tablet layout.
 */
#include "ScheduleInfoViewController.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "Image.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowTable.h"
#include "RowsModel.h"
#include "ScheduleActions.h"
#include "ScheduleAnswers.h"
#include "ScheduleRowPainter.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SuccessMessage.h"
#include "TabletLayout.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UserRecord.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using Kind = ScheduleRowPainter::Kind;

// The fold buttons' height, which also offsets each list's scroll view below its button.
constexpr int ButtonHeight = 40;
constexpr int Margin = 15;
constexpr int CaptionWidth = 120;
const QColor CaptionColor {110, 110, 110};
const QColor ValueColor {50, 50, 50};

// A list's title bar: the bar's blue with the title in white, and an arrow at the left that
// points down while the list below it is open and to the right while it is folded away.
class FoldButton : public QAbstractButton
{
public:
    FoldButton(const QString &title, QWidget *parent) : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
    }

    void setOpen(bool open)
    {
        m_open = open;
        update();
    }

protected:
    // Draws the bar image, or plain blue if it is missing, then darkens it while pressed. The
    // arrow is a down-pointing chevron drawn about the centre of its square. Rotating by −90 on
    // screen turns its tip from (0, 3.5) to (3.5, 0), so it points right.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPixmap bar = Image::named(QStringLiteral("navi_bg_image"));
        if (bar.isNull())
            painter.fillRect(rect(), Theme::ActionBlue);
        else
            painter.drawPixmap(rect(), bar);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 40));
        // The arrow where the image sits: 10 points in, 5 from the top and bottom.
        const QRectF arrow(10, 5, height() - 10, height() - 10);
        painter.save();
        painter.translate(arrow.center());
        if (!m_open)
            painter.rotate(-90);
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(-7, -3.5), QPointF(0, 3.5), QPointF(7, -3.5)}));
        painter.restore();
        QFont font = painter.font();
        font.setPixelSize(17);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_open = true;
};

QLabel *textLabel(const QString &name, QWidget *parent, const QColor &color, int pixelSize)
{
    // Value labels wrap long texts and read from the left.
    QLabel *label = ScreenLook::plainLabel(QString(), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    ScreenLook::setTextLook(label, color, pixelSize);
    return label;
}

// A node list: a table wider than a narrow screen scrolls sideways within its scroll view.
RowTable *nodeTable(Kind kind, const QString &name, TouchScrollArea *scroll, RowsModel *model)
{
    // The table sits in a plain content widget that becomes the scroll view's widget. layoutViews
    // sizes both, and a content widget wider than the screen is what scrolls sideways.
    auto *content = new QWidget;
    auto *table = new RowTable(content, ScheduleRowPainter::headerHeight(kind));
    table->setObjectName(name);
    table->setModel(model);
    table->setRowPainter(new ScheduleRowPainter(kind, table));
    scroll->setWidget(content);
    return table;
}

} // namespace

ScheduleProgressView::ScheduleProgressView(QWidget *parent) : QWidget(parent)
{
}

void ScheduleProgressView::setProgress(double progress)
{
    m_progress = progress;
    update();
}

// The grey track is a rounded bar whose fill is clipped to the same rounded shape, so the fill's
// end follows the rounded corners. For example, 0.37 on a 300-wide track fills 111 points and
// writes "37%" in the dark value colour, white only from 0.5 up. A negative progress draws no fill
// and shows "—".
void ScheduleProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::PanelGrey);
    painter.drawRoundedRect(track, radius, radius);
    if (m_progress > 0) {
        QPainterPath clip;
        clip.addRoundedRect(track, radius, radius);
        painter.setClipPath(clip);
        painter.fillRect(QRectF(track.left(), track.top(), track.width() * m_progress, track.height()),
                         Theme::ActionBlue);
        painter.setClipping(false);
    }
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(m_progress >= 0.5 ? Qt::white : ValueColor);
    const QString text = m_progress < 0 ? QStringLiteral("—") : QStringLiteral("%1%").arg(std::lround(m_progress * 100));
    painter.drawText(rect(), Qt::AlignCenter, text);
}

ScheduleInfoViewController::ScheduleInfoViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("ScheduleInfoViewController"));
    setTitle(QStringLiteral("进度详情"));
}

QVariantList ScheduleInfoViewController::comerArr() const
{
    // Before the view is built there is no model and the list is empty.
    return m_comerModel ? m_comerModel->rows() : QVariantList();
}

QVariantList ScheduleInfoViewController::terminArr() const
{
    return m_terminModel ? m_terminModel->rows() : QVariantList();
}

// The hud must exist before the request is sent. m_merchantName and m_merchantDate are written
// only here, so they must be set before the view loads.
void ScheduleInfoViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    buildView();
    m_hud = new ProgressHud(this);
    getScheduleInfo();
    m_nameLabel->setText(m_merchantName);
    m_dateLabel->setText(m_merchantDate);
}

void ScheduleInfoViewController::buildView()
{
    // What the application is, where it stands, and how far its terminals are: caption and value
    // rows above the two lists.
    const QList<std::pair<QString, QLabel **>> rows = {
        {QStringLiteral("协议商户"), &m_nameLabel},          {QStringLiteral("入网时间"), &m_dateLabel},
        {QStringLiteral("办理状态"), &m_statusLabel},        {QStringLiteral("商户名称"), &m_merchantNameLabel},
        {QStringLiteral("已装机终端"), &m_installedLabel}, {QStringLiteral("终端总数"), &m_totalLabel},
    };
    // Must match rows in order and count: names[i] names the label made for rows[i].
    const char *const names[] = {"nameLabel",         "dateLabel",      "statusLabel",
                                 "merchantNameLabel", "InstalledLabel", "TotalLabel"};
    for (int i = 0; i < rows.size(); ++i) {
        QLabel *caption = ScreenLook::plainLabel(rows.at(i).first, this);
        ScreenLook::setTextLook(caption, CaptionColor, 16);
        m_captions << caption;
        *rows.at(i).second = textLabel(QLatin1String(names[i]), this, ValueColor, 17);
        m_values << *rows.at(i).second;
    }
    QLabel *progressCaption = ScreenLook::plainLabel(QStringLiteral("装机进度"), this);
    ScreenLook::setTextLook(progressCaption, CaptionColor, 16);
    m_captions << progressCaption;
    m_progressView = new ScheduleProgressView(this);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_values << m_progressView;

    auto *commerce = new FoldButton(QStringLiteral("协议进度列表"), this);
    commerce->setObjectName(QStringLiteral("commerceBtn"));
    connect(commerce, &QAbstractButton::clicked, this, &ScheduleInfoViewController::commerceBtnTouch);
    m_commerceBtn = commerce;
    m_commerScrol = new TouchScrollArea(this, QStringLiteral("commerScrol"));
    m_comerModel = new RowsModel(QString(), this);
    m_commertable = nodeTable(Kind::ProtocolNode, QStringLiteral("commertable"), m_commerScrol, m_comerModel);

    // The second list's button and list lie over the first list's area, above it.
    auto *terminal = new FoldButton(QStringLiteral("任务进度列表"), this);
    terminal->setObjectName(QStringLiteral("terminalBtn"));
    connect(terminal, &QAbstractButton::clicked, this, &ScheduleInfoViewController::terminalBtnTouch);
    // The task list starts hidden behind the open protocol list.
    terminal->hide();
    m_terminalBtn = terminal;
    m_termiscrol = new TouchScrollArea(this, QStringLiteral("termiscrol"));
    m_termiscrol->hide();
    m_terminModel = new RowsModel(QString(), this);
    m_termianltable = nodeTable(Kind::TaskNode, QStringLiteral("termianltable"), m_termiscrol, m_terminModel);
    layoutViews();
}

void ScheduleInfoViewController::layoutViews()
{
    // A resize can arrive before buildView; until then there is nothing to place.
    if (!m_commerceBtn)
        return;
    const int w = width();
    // The lists begin 45 points above the middle of the tablet's whole screen.
    const int top = TabletLayout::placedY(int(std::lround(TabletLayout::layoutHeight(height()) * 0.5 - 45)));

    // Seven rows in what is above, no taller than 52 points each.
    const int pitch = qBound(24, (top - 16) / 7, 52);
    for (int i = 0; i < m_captions.size(); ++i) {
        const int y = 8 + i * pitch;
        m_captions.at(i)->setGeometry(Margin, y, CaptionWidth, pitch);
        QWidget *value = m_values.at(i);
        const QRect frame(Margin + CaptionWidth, y, w - 2 * Margin - CaptionWidth, pitch);
        // The bar is 22 high, centred in its row. For pitch 51 the top moves down 14 and the
        // bottom up 15, 51 − 29 = 22; the +1 gives an odd remainder's extra point to the bottom.
        value->setGeometry(value == m_progressView ? frame.adjusted(0, (pitch - 22) / 2, 0, -(pitch - 22 + 1) / 2)
                                                   : frame);
    }

    // On a narrow screen the lists keep their width and scroll sideways.
    const int tableWidth = qMax(w, ScheduleRowPainter::layoutWidth(Kind::ProtocolNode));
    m_commerceBtn->setGeometry(0, top, w, ButtonHeight);
    m_commerScrol->setGeometry(0, top + ButtonHeight, w, height() - (top + ButtonHeight));
    m_commerScrol->widget()->resize(tableWidth, m_commerScrol->height());
    m_commertable->setGeometry(0, 0, tableWidth, m_commerScrol->height());
    // The task button lies 2 points below the protocol button, over the protocol list's scroll
    // view, with its own list below it.
    m_terminalBtn->setGeometry(0, top + ButtonHeight + 2, w, ButtonHeight);
    m_termiscrol->setGeometry(0, top + 2 * ButtonHeight + 2, w, height() - (top + 2 * ButtonHeight + 2));
    m_termiscrol->widget()->resize(tableWidth, m_termiscrol->height());
    m_termianltable->setGeometry(0, 0, tableWidth, m_termiscrol->height());
}

void ScheduleInfoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void ScheduleInfoViewController::commerceBtnTouch()
{
    // Each press flips m_tab1isOpen. While it is set, the protocol table is hidden, the task
    // button and list show, and the arrow points right.
    m_tab1isOpen = !m_tab1isOpen;
    // Folded away, the first list makes room for the second button and list; its scroll view stays.
    m_commertable->setVisible(!m_tab1isOpen);
    m_terminalBtn->setVisible(m_tab1isOpen);
    m_termiscrol->setVisible(m_tab1isOpen);
    static_cast<FoldButton *>(m_commerceBtn)->setOpen(!m_tab1isOpen);
}

void ScheduleInfoViewController::terminalBtnTouch()
{
    m_tab2isOpen = !m_tab2isOpen;
    // Folds or unfolds only the task table; its scroll view stays.
    m_termianltable->setVisible(!m_tab2isOpen);
    static_cast<FoldButton *>(m_terminalBtn)->setOpen(!m_tab2isOpen);
}

void ScheduleInfoViewController::getScheduleInfo()
{
    ScreenRequest request;
    // The path is built from the stored user and m_protocolId.
    request.path = ScheduleActions::scheduleStatus(UserRecord::stored(), m_protocolId);
    request.successLogPrefix = QStringLiteral("YES");
    // A -1 in an answer shows its alert like any other status; only a failed request's -1 ends
    // the sign-in, through the session.
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    request.expiredInFailure = true;
    request.onSuccess = [this](const AnswerEnvelope &answer) { progressReceived(answer); };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        // This action spells its text "statusinfo"; an answer without it has nothing to say.
        showAlert(AnswerEnvelope::textOf(answer.value(QStringLiteral("statusinfo")).toVariant()));
    };
    request.onFailure = [this](const QString &) {
        // Nothing to show here: back to the search, once the user has read why.
        OutcomeText::showThenPop(this, m_hud, AnswerEnvelope::requestFailedText());
    };
    sendScreenRequest(this, m_hud, request);
}

void ScheduleInfoViewController::progressReceived(const AnswerEnvelope &answer)
{
    const ScheduleAnswers::Progress progress = ScheduleAnswers::Progress::fromAnswer(answer);
    // Without found progress the rows and lists stay as they are; the alert shows the answer's
    // statusinfo, or a default text when that is empty.
    if (!progress.found) {
        const QString text = AnswerEnvelope::textOf(answer.value(QStringLiteral("statusinfo")).toVariant());
        showAlert(text.isEmpty() ? QStringLiteral("未查到该进件的进度") : text);
        return;
    }
    // The first record is kept with its nulls replaced.
    m_merdict = AnswerEnvelope::replacingNulls(answer.firstRecord());
    m_comerModel->setRows(progress.protocolNodes);
    m_terminModel->setRows(progress.taskNodes);
    m_statusLabel->setText(progress.merchantStatus);
    m_merchantNameLabel->setText(progress.merchantName);
    m_installedLabel->setText(progress.terminalInstalled);
    m_totalLabel->setText(progress.terminalTotal);
    // A fraction that cannot be computed becomes −1, which the bar shows as "—".
    m_progressView->setProgress(progress.fraction().value_or(-1));
}

void ScheduleInfoViewController::showAlert(const QString &message)
{
    // A one-button alert with no parent, shown on its own.
    auto *alert = new AlertView(QStringLiteral("提示"), message, QString(), {QStringLiteral("确定")});
    alert->show();
}
