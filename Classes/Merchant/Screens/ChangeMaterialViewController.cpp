#include "ChangeMaterialViewController.h"

#include "AlertView.h"
#include "DIYTextField.h"
#include "DetailCard.h"
#include "EndEditing.h"
#include "KeyboardLift.h"
#include "LockedFields.h"
#include "LocationManager.h"
#include "Log.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "RegionFields.h"
#include "ReturnKey.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SiteLocation.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "SuccessMessage.h"
#include "TabletLayout.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UnsavedWork.h"
#include "UserRecord.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtMath>

namespace {

using Level = RegionCascade::Level;

constexpr int TextPixelSize = 17;
constexpr int UnitPixelSize = 18;
constexpr double ButtonHeight = 44;
// Below the button, so that it does not end at the window's edge when the form is scrolled down.
constexpr double BottomMargin = 30;

// The kinds of keyboard a field asks for.
enum class Keys { Default, Phone, Number };

struct FieldRow
{
    const char *caption;
    const char *name;
    Keys keys;
};

// The captioned rows 0 to 7; row 8 is the address, its rows below.
const FieldRow CaptionedRows[] = {
    {"商户名称(必填)", "merchantNamefield", Keys::Default},
    {"商户简称(必填)", "merchantabbreviationfield", Keys::Default},
    {"联系人(必填)", "contactPeoplefield", Keys::Default},
    {"联系电话(必填)", "contactTellfield", Keys::Phone},
    {"联系手机号码(必填)", "contactPhonefield", Keys::Phone},
    {"传真", "faxfield", Keys::Phone},
    {"邮箱", "mailboxfield", Keys::Default},
    {"邮编", "postalnumbelfield", Keys::Number},
};

// Return moves on to the next field; the phone and number pads have no Return key.
const std::pair<const char *, const char *> NextField[] = {
    {"merchantNamefield", "merchantabbreviationfield"},
    {"merchantabbreviationfield", "contactPeoplefield"},
    {"contactPeoplefield", "contactTellfield"},
    {"mailboxfield", "postalnumbelfield"},
    {"roadfield", "houseNumberField"},
    {"houseNumberField", "addressoverfield"},
};

// The required parts as the change names them (MerchantBaseInfoChange::firstMissing), with the
// control that holds each and the name the user reads for it.
struct RequiredPart
{
    const char *key;
    const char *control;
    const char *shown;
};

const RequiredPart RequiredParts[] = {
    {"name", "merchantNamefield", "商户名称"},
    {"briefName", "merchantabbreviationfield", "商户简称"},
    {"contactPerson", "contactPeoplefield", "联系人"},
    {"contactTel", "contactTellfield", "联系电话"},
    {"contactMobile", "contactPhonefield", "联系手机号码"},
    {"province", "provinceseletefield", "商户地址（省）"},
    {"city", "cityslectefield", "商户地址（市）"},
    {"county", "areaselectfield", "商户地址（县区）"},
    {"road", "roadfield", "商户地址（路）"},
    {"houseNumber", "houseNumberField", "商户地址（门牌号）"},
    {"addrestLast", "addressoverfield", "地址剩余部分"},
};

DIYTextField *makeField(QWidget *content, const QRectF &frame, const char *name, Keys keys)
{
    auto *field = new DIYTextField(frame.toRect(), content);
    field->setObjectName(QLatin1String(name));
    ScreenLook::setTextLook(field, Qt::black, TextPixelSize);
    switch (keys) {
    case Keys::Phone:
        field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    case Keys::Number:
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case Keys::Default:
        break;
    }
    return field;
}

QLabel *unitLabel(QWidget *content, const QRectF &frame, const QString &text)
{
    QLabel *label = ScreenLook::plainLabel(text, content);
    ScreenLook::setTextLook(label, Qt::black, UnitPixelSize);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(frame.toRect());
    return label;
}

} // namespace

ChangeMaterialViewController::ChangeMaterialViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("ChangeMaterialViewController"));
    setTitle(QStringLiteral("资料变更"));
}

void ChangeMaterialViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    buildView();

    m_hud = new ProgressHud(this);
    m_keyboard = new KeyboardLift(this);
    for (DIYTextField *field : std::as_const(m_textFields))
        m_keyboard->watch(field);
    m_keyboard->watch(m_comentsView);
    bindRegion();

    m_locationManager = SiteLocation::make(
        this, [this](LocationManager *manager, const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation) {
            locationManager(manager, newLocation, oldLocation);
        });
    m_locationManager->startUpdatingLocation();
    m_session.setBranch(m_changeDictory, m_tempId, UserRecord::stored().fields());
    // The form as it opened from the branch; what the user types or picks is not dropped without a
    // word, until the change is filed.
    m_untouched.take(typedTexts());
    connect(m_regionFields, &RegionFields::picked, this, [this] { m_regionPicked = true; });
    UnsavedWork::guard(
        this,
        [this] {
            const bool typed = m_regionPicked || m_untouched.touched(typedTexts());
            return typed && !m_session.isFiled() ? UnsavedWork::Holds::Typed : UnsavedWork::Holds::Nothing;
        },
        [this] { popIfOnTop(this); });
}

QStringList ChangeMaterialViewController::typedTexts() const
{
    QStringList texts;
    for (const DIYTextField *field : m_textFields)
        texts << field->text();
    return texts << m_comentsView->toPlainText();
}

void ChangeMaterialViewController::buildView()
{
    const int layoutHeight = TabletLayout::layoutHeight(height());
    m_scrollView = new TouchScrollArea(this, QStringLiteral("changeMaterScrollView"));
    m_scrollView->setGeometry(0, TabletLayout::placedY(66), width(), layoutHeight - 66);
    // The form's background: a touch on it ends the typing.
    m_backControl = new QWidget;
    m_backControl->setObjectName(QStringLiteral("backControl"));
    EndEditing::onBackgroundTap(m_backControl);

    const DetailCard card = DetailCard::forCard(layoutHeight, m_scrollView->width());
    const double w = card.fieldWidth();
    const double a = card.captionHeight();
    const double b = card.fieldHeight();
    const MerchantBaseInfoChange::Form start = MerchantBaseInfoChange::prefilled(m_changeDictory);
    const QString startTexts[] = {start.name,          start.briefName, start.contactPerson, start.contactTel,
                                  start.contactMobile, start.fax,       start.email,         start.zipCode};

    for (int k = 0; k < int(std::size(CaptionedRows)); ++k) {
        const FieldRow &row = CaptionedRows[k];
        card.addCaption(m_backControl, k, QString::fromUtf8(row.caption));
        DIYTextField *field = makeField(m_backControl, card.field(k), row.name, row.keys);
        field->setText(startTexts[k]);
        field->setCursorPosition(0);
        m_textFields.append(field);
    }
    card.addCaption(m_backControl, 8, QStringLiteral("商户地址(必填)"));
    // The branch keeps its address as one text, which the rows below take apart: it stands beside
    // their caption to be copied from.
    const QString address = MerchantValues::shown(m_changeDictory, QStringLiteral("addr"));
    if (!address.isEmpty()) {
        const QRectF captionFrame = card.caption(8);
        const QRectF frame(captionFrame.right() + 10, captionFrame.y(),
                           w + DetailCard::Left - captionFrame.right() - 10, captionFrame.height());
        QLabel *current = ScreenLook::plainLabel(QString(), m_backControl);
        current->setObjectName(QStringLiteral("currentAddressLabel"));
        ScreenLook::setTextLook(current, QColor(120, 120, 120), 15);
        current->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        current->setGeometry(frame.toRect());
        current->setText(QFontMetrics(current->font())
                             .elidedText(QStringLiteral("现地址：") + address, Qt::ElideMiddle, current->width()));
        current->setToolTip(address);
    }

    // The address rows: three region fields and two text fields, each with its unit at the right.
    const char *regionNames[] = {"provinceseletefield", "cityslectefield", "areaselectfield"};
    const QString units[] = {QStringLiteral("省"), QStringLiteral("市"), QStringLiteral("县区"),
                             QStringLiteral("路"), QStringLiteral("门牌号")};
    for (int j = 0; j < 5; ++j) {
        const double y = card.below(9, 8 + j);
        const QRectF frame(DetailCard::Left, y, w - 80, b);
        if (j < RegionCascade::LevelCount) {
            auto *field = new DIYSelectField(frame.toRect(), m_backControl);
            field->setObjectName(QLatin1String(regionNames[j]));
            field->titleLabel()->setFont([] {
                QFont font;
                font.setPixelSize(TextPixelSize);
                return font;
            }());
            field->setDelegate(this);
            m_regionFieldList[j] = field;
        } else {
            m_textFields.append(makeField(m_backControl, frame, j == 3 ? "roadfield" : "houseNumberField", Keys::Default));
        }
        // The unit ends at the form's edge and stands level with its field's text.
        unitLabel(m_backControl, QRectF(w - 60, y, qMin(150.0, m_scrollView->width() - (w - 60)), b), units[j]);
    }

    // The rest of the address and the remark follow the five rows with the card's gaps, so that
    // the caption clears the house number's field however tall the fields are.
    const double p = a + DetailCard::CaptionGap;
    const double q = b + DetailCard::FieldGap;
    const double rest = card.below(9, 13) + 5;
    DetailCard::addCaptionAt(m_backControl, QRectF(DetailCard::Left, rest, DetailCard::CaptionWidth, a),
                             QStringLiteral("地址剩余部分(必填)"));
    m_textFields.append(
        makeField(m_backControl, QRectF(DetailCard::Left, rest + p, w, b), "addressoverfield", Keys::Default));
    DetailCard::addCaptionAt(m_backControl, QRectF(DetailCard::Left, rest + p + q, DetailCard::CaptionWidth, a),
                             QStringLiteral("备注"));
    m_comentsView = new QPlainTextEdit(m_backControl);
    m_comentsView->setObjectName(QStringLiteral("comentsView"));
    ScreenLook::setBoxLook(m_comentsView, Theme::BorderGrey, Qt::black, TextPixelSize);
    const QRectF remark(DetailCard::Left, rest + 2 * p + q, w, 3 * b);
    m_comentsView->setGeometry(remark.toRect());
    // Return is "Done": it ends the typing instead of starting a line.
    EndEditing::onReturn(m_comentsView);

    m_sumbitbtn = ScreenLook::actionButton(QStringLiteral("提交"), m_backControl);
    m_sumbitbtn->setObjectName(QStringLiteral("sumbitbtn"));
    // As wide as the fields above it, as the app's other forms end.
    const QRectF button(DetailCard::Left, remark.bottom() + 20, w, ButtonHeight);
    m_sumbitbtn->setGeometry(button.toRect());
    // On touch-down, as the form has always sent.
    connect(m_sumbitbtn, &QPushButton::pressed, this, &ChangeMaterialViewController::btnsumbit);

    for (const auto &[from, to] : NextField) {
        DIYTextField *next = textField(QLatin1String(to));
        connect(textField(QLatin1String(from)), &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
        ReturnKey::set(textField(QLatin1String(from)), Qt::EnterKeyNext);
    }
    // The rest of the address goes on to the remark, whose Return ends the typing.
    connect(textField(QStringLiteral("addressoverfield")), &QLineEdit::returnPressed, m_comentsView,
            [this] { m_comentsView->setFocus(); });
    ReturnKey::set(textField(QStringLiteral("addressoverfield")), Qt::EnterKeyNext);
    ReturnKey::set(m_comentsView, Qt::EnterKeyDone);

    m_backControl->resize(width(), qCeil(button.bottom() + BottomMargin));
    m_scrollView->setWidget(m_backControl);
}

DIYTextField *ChangeMaterialViewController::textField(const QString &objectName) const
{
    for (DIYTextField *field : m_textFields)
        if (field->objectName() == objectName)
            return field;
    return nullptr;
}

void ChangeMaterialViewController::bindRegion()
{
    const MerchantBaseInfoChange::Form start = MerchantBaseInfoChange::prefilled(m_changeDictory);
    m_codes = {start.province, start.city, start.county};
    m_region = new RegionCascade(this);
    m_regionFields = new RegionFields(
        m_region, m_regionFieldList, [this] { return static_cast<QWidget *>(this); }, m_hud, this);
    // The branch's codes are held until the lists say otherwise; the fields stay without titles
    // until a list names them.
    for (int level = 0; level < RegionCascade::LevelCount; ++level)
        if (m_codes[level])
            m_region->setChoice(Level(level), {QString(), *m_codes[level]});
    connect(m_region, &RegionCascade::choiceChanged, this, [this](Level level) {
        const RegionCascade::Entry choice = m_region->choice(level);
        // A level whose list came back empty has no code left to send.
        if (choice == RegionCascade::Entry {})
            m_codes[level] = std::nullopt;
        else
            m_codes[level] = choice.code;
    });
    // The sign-in has been put up already; the form stays under it.
    connect(m_region, &RegionCascade::expired, this, [this] {
        if (m_hud)
            m_hud->hide(false);
    });
    using Preselect = RegionCascade::Preselect;
    m_region->loadProvinces({Preselect::byRecordCode(start.province.value_or(QString())),
                             Preselect::byCodeOrFirst(start.city.value_or(QString())),
                             Preselect::byCodeOrFirst(start.county.value_or(QString()))});
}

void ChangeMaterialViewController::selectedDIYSelectField(DIYSelectField *field)
{
    m_regionFields->open(field);
}

void ChangeMaterialViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_keyboard)
        m_keyboard->setObserving(true);
}

void ChangeMaterialViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_keyboard)
        m_keyboard->setObserving(false);
}

void ChangeMaterialViewController::TouchbackControl()
{
    EndEditing::endEditing(this);
}

void ChangeMaterialViewController::locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                                                   const QGeoPositionInfo &)
{
    m_session.takeFix(manager, newLocation);
}

MerchantBaseInfoChange::Form ChangeMaterialViewController::form() const
{
    MerchantBaseInfoChange::Form form;
    const auto text = [this](const char *name) { return textField(QLatin1String(name))->text(); };
    form.name = text("merchantNamefield");
    form.briefName = text("merchantabbreviationfield");
    form.contactPerson = text("contactPeoplefield");
    form.contactTel = text("contactTellfield");
    form.contactMobile = text("contactPhonefield");
    form.fax = text("faxfield");
    form.email = text("mailboxfield");
    form.zipCode = text("postalnumbelfield");
    form.province = m_codes[RegionCascade::Province];
    form.city = m_codes[RegionCascade::City];
    form.county = m_codes[RegionCascade::County];
    form.road = text("roadfield");
    form.houseNumber = text("houseNumberField");
    form.addrestLast = text("addressoverfield");
    form.remark = m_comentsView->toPlainText();
    return form;
}

void ChangeMaterialViewController::btnsumbit()
{
    // A change on its way, the question about it still open, or the change filed: this tap sends
    // nothing.
    if (m_session.isSending() || m_onSiteAlert || m_session.isFiled())
        return;
    // The change in doubt went with its own answers: it is asked about again, and only "重新上传"
    // sends it, as it went.
    if (m_session.isInDoubt()) {
        post(false);
        return;
    }
    const std::optional<QString> missing = m_session.prepare(form(), QDateTime::currentDateTime());
    m_hud->raise();
    if (missing) {
        showMissing(*missing);
        return;
    }
    askOnSite();
}

void ChangeMaterialViewController::showMissing(const QString &key)
{
    for (const RequiredPart &part : RequiredParts) {
        if (key != QLatin1String(part.key))
            continue;
        showOverlayText(m_hud, missingText(QString::fromUtf8(part.shown)), MissingSeconds);
        // The part is brought into view, and a text is ready to be typed into.
        if (auto *control = m_backControl->findChild<QWidget *>(QLatin1String(part.control))) {
            // The whole control with room around it (ensureWidgetVisible would settle for a text
            // field's cursor).
            const QRect frame(control->mapTo(m_backControl, QPoint()), control->size());
            m_scrollView->ensureVisible(frame.center().x(), frame.center().y(), frame.width() / 2,
                                        frame.height() / 2 + 40);
            if (qobject_cast<DIYTextField *>(control))
                control->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    showOverlayText(m_hud, missingText(QString()), MissingSeconds);
}

QString ChangeMaterialViewController::missingText(const QString &part)
{
    const QString text = QStringLiteral("请将必填部分填写完整");
    return part.isEmpty() ? text : text + QStringLiteral("：") + part;
}

void ChangeMaterialViewController::askOnSite()
{
    auto *alert = AlertView::yesNoQuestion(SiteQuestions::OnSiteTitle);
    alert->setTag(OnSiteAlertTag);
    m_onSiteAlert = alert;
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert](int index) {
        if (alert->tag() != OnSiteAlertTag)
            return;
        m_session.setAtSite(index == AlertView::YesIndex);
        Postup();
    });
    alert->show();
}

void ChangeMaterialViewController::Postup()
{
    post(false);
}

void ChangeMaterialViewController::post(bool resendInDoubt)
{
    const bool texts = m_session.sendsText(resendInDoubt);
    const bool sent = m_session.send(resendInDoubt, this,
                                     {{}, {}, [this, hold = keepAlive()](const SubmissionJob::Result &result) {
                                          submissionEnded(result);
                                      }});
    if (!sent || !texts)
        return;
    m_hud->setMode(ProgressHud::Mode::Indeterminate);
    m_hud->setLabelText(sendingText());
    m_hud->show(true);
    m_hud->raise();
}

void ChangeMaterialViewController::submissionEnded(const SubmissionJob::Result &result)
{
    using Outcome = SubmissionJob::Outcome;
    switch (result.outcome) {
    case Outcome::Done:
        // Filed: said long enough to be read, then back to the branch; the overlay goes with the
        // screen.
        SuccessMessage::showThenPop(this, m_hud, filedText());
        return;
    default:
        // A change in doubt may be the back end's as it went: nothing of it changes any more.
        if (m_session.isInDoubt())
            lockForm();
        // A refusal's text, the journal that could not be kept, the expired sign-in, the text in
        // doubt with the question whether to send it again.
        showSubmissionEnding(this, m_hud, result, RefusedSeconds, [this] { post(true); });
        return;
    }
}

void ChangeMaterialViewController::lockForm()
{
    // The button stays: it asks again whether to send the change in doubt.
    LockedFields::lock(
        m_backControl,
        [this] {
            showOverlayText(m_hud, MaterialChangeSession::LockedText, RefusedSeconds);
            m_hud->raise();
        },
        {m_sumbitbtn});
}
