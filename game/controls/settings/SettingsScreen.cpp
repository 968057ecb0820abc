/*
 * Assembles the settings screen from code and wires its widgets to the settings component. Small
 * helpers make the rows, tabs and labels; the builder stores each widget in the component's
 * fields, then attaches listeners that forward changes to its setters. Option order, slider ranges
 * and the order of the panel's first children are agreements with the component, which works with
 * bare indices and numbers. The panel, the backdrop and the notice start hidden and are shown by
 * the component later.
 */
#include "game/controls/settings/SettingsScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/controls/layout/EditButtons.h"
#include "game/controls/layout/LayoutEditorScreen.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/IconPainter.h"

namespace kravix {
namespace {

const Color kPanel(0.08f, 0.09f, 0.12f, 0.96f);
const Color kDimmed(1.0f, 1.0f, 1.0f, 0.6f);

constexpr float kRowStart = 230.0f;
constexpr float kRowStep = 82.0f;

std::shared_ptr<Sprite> GearSprite() {
    using namespace shapes;
    // Eight strokes 45 degrees apart run from the centre (64, 64) out to 50 pixels and form the
    // teeth. The disc of radius 38 covers their inner ends, and the hole must be cut last or the
    // disc would fill it again.
    IconPainter p(128, 128);
    const Vector2 c{64, 64};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f * Mathf::Deg2Rad;
        p.Fill(Line(c, {c.x + 50.0f * std::cos(a), c.y + 50.0f * std::sin(a)}, 18), Color::white());
    }
    p.Fill(Circle(c, 38), Color::white());
    p.Cut(Circle(c, 16));
    return p.ToSprite();
}

Text* Label(Transform* parent, std::string name, Vector2 pos, Vector2 size, std::string_view text,
            int fontSize = 34, TextAnchor align = TextAnchor::MiddleLeft) {
    Text* t = UiFactory::CreateText(std::move(name), parent, pos, size, text, fontSize, align);
    t->color = Color::white();
    // Plain captions take no touches, so they do not get in the way of the widgets near them.
    t->raycastTarget = false;
    return t;
}

RectTransform* Panel(Transform* parent, std::string name) {
    // The three tab panels share this place and size and overlap, so one at a time may be shown.
    RectTransform* rt = UiFactory::CreateRect(std::move(name), parent, {0, -60}, {1400, 640});
    return rt;
}

std::vector<std::string> QualityNames() {
    std::vector<std::string> out;
    // Unknown level names are passed through instead of dropped. The list thus keeps one entry for
    // each engine level in the engine's order, which lets the dropdown index serve as the quality
    // level.
    for (const std::string& name : QualitySettings::names()) {
        if (name == "Low")
            out.emplace_back(Tr("Низкое", "Low"));
        else if (name == "Medium")
            out.emplace_back(Tr("Среднее", "Medium"));
        else if (name == "High")
            out.emplace_back(Tr("Высокое", "High"));
        else if (name == "Ultra")
            out.emplace_back(Tr("Ультра", "Ultra"));
        else
            out.push_back(name);
    }
    return out;
}

float RowY(int row) {
    // Rows go downwards from the panel's centre line: row 0 is at 230, row 4 at 230 - 4 × 82 =
    // -98.
    return kRowStart - kRowStep * static_cast<float>(row);
}

// A caption, a slider and the slider's value text.
Slider* SliderRow(Transform* panel, int row, std::string_view caption, float min, float max,
                  Text*& valueText) {
    const float y = RowY(row);
    Label(panel, "caption", {-380, y}, {620, 60}, caption);
    Slider* s = UiFactory::CreateSlider("slider", panel, {220, y}, {520, 40}, min, max);
    // Whole steps match the stored numbers, which are hundredths for the camera and whole decibels
    // for the volume.
    s->wholeNumbers = true;
    // Left empty here; the component writes the number when it fills the widgets.
    valueText = Label(panel, "value", {590, y}, {180, 60}, "", 34, TextAnchor::MiddleCenter);
    return s;
}

Dropdown* DropdownRow(Transform* panel, int row, std::string_view caption,
                      const std::vector<std::string>& options) {
    const float y = RowY(row);
    Label(panel, "caption", {-380, y}, {620, 60}, caption);
    return UiFactory::CreateDropdown("dropdown", panel, {220, y}, {520, 60}, options);
}

// A tab title that is also its button.
Text* Tab(Transform* frame, std::string name, float x, std::string_view title) {
    Text* t =
        Label(frame, std::move(name), {x, 380}, {420, 70}, title, 40, TextAnchor::MiddleCenter);
    // Label switched this off, but a title that works as a button has to receive touches.
    t->raycastTarget = true;
    auto* b = t->gameObject()->AddComponent<Button>();
    b->targetGraphic = t;
    return t;
}

template <class Fn>
void OnClick(Component* c, Fn fn) {
    // The object must already carry a Button, as those made by Tab do; the lookup is not checked.
    c->gameObject()->GetComponent<Button>()->onClick.AddListener(std::move(fn));
}

}  // namespace

Settinhs* BuildSettingsScreen(Transform* canvas, const SettingsScreenSetup& setup) {
    RectTransform* root = UiFactory::CreateRect("settings", canvas, {}, {});
    root->Stretch();
    Transform* t = root->transform();
    auto* st = root->gameObject()->AddComponent<Settinhs>();
    // The listeners below capture this reference and test it on each call, so one left without its
    // component does nothing.
    const Ref<Settinhs> self(st);
    // Without a layout in the setup the run's shared record is used, so the screen has a record to
    // show and change.
    st->UIValues = setup.layout ? setup.layout : UISettings::Shared();
    st->CamValues = setup.camera;
    st->mixer = setup.mixer;

    // Under the gear, so the gear still closes the settings.
    Image* backdrop =
        UiFactory::CreateImage("setBackdrop", t, {}, {}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.55f));
    backdrop->rectTransform()->Stretch();
    backdrop->gameObject()->SetActive(false);
    st->backdrop = backdrop->gameObject();
    Image* setBut = UiFactory::CreateImage("setBut", t, {}, {110, 110}, GearSprite(), kDimmed);
    setBut->rectTransform()->anchorMin = setBut->rectTransform()->anchorMax = {1.0f, 1.0f};
    // With both anchors in the top right corner, this puts the button 80 units in from each edge.
    setBut->rectTransform()->SetAnchoredPosition({-80, -80});
    setBut->gameObject()->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) self->OpenSetting();
    });
    st->setBut = setBut;

    // The full size of the panel. The component compares it with the screen on opening and scales
    // the whole panel down where it does not fit.
    Image* frame = UiFactory::CreateImage("setFrame", t, {0, 0}, {1560, 940}, nullptr, kPanel);
    Transform* f = frame->transform();
    st->setFrame = frame->gameObject();

    // Children 0 to 3: the three tab titles and the layout editor's button, hidden together
    // when the settings file cannot be read.
    st->cT = Tab(f, "controlsTab", -450, Tr("УПРАВЛЕНИЕ", "CONTROLS"));
    st->qT = Tab(f, "qualityTab", 0, Tr("ГРАФИКА", "GRAPHICS"));
    st->aT = Tab(f, "audioTab", 450, Tr("ЗВУК", "SOUND"));
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value, so each title opens its own frame; 0, 1 and 2 must match
        // the numbering in Settinhs::Frame and Settinhs::Title.
        const Ref<Text> tab = i == 0 ? st->cT : i == 1 ? st->qT : st->aT;
        OnClick(tab.get(), [self, i] {
            if (self) self->ChangeFrame(i);
        });
    }
    // Has to be created right after the three titles: the component finds it as child 3 of the
    // panel, not by name, and an extra child before it would be hidden in its place.
    Button* layoutBut = UiFactory::CreateButton("layoutBut", f, {-420, -400}, {560, 80},
                                                Tr("РАСПОЛОЖЕНИЕ КНОПОК", "BUTTON LAYOUT"));

    RectTransform* controls = Panel(f, "controlsFrame");
    Transform* c = controls->transform();
    Text* value = nullptr;
    // The three sensitivities are shown as hundredths of the stored speed, so 1 to 200 stands for
    // 0.01 to 2.0. The minimum of 1 keeps a speed from being set to zero here.
    st->s1 = SliderRow(c, 0, Tr("Чувствительность обзора", "Look sensitivity"), 1, 200, value);
    st->rS = value;
    st->s2 = SliderRow(c, 1, Tr("Чувствительность прицеливания", "Aim sensitivity"), 1, 200, value);
    st->rAS = value;
    st->s3 = SliderRow(c, 2, Tr("Чувствительность прицела", "Scope sensitivity"), 1, 200, value);
    st->rASS = value;
    // This scale runs against the stored value: 30 on the slider is kept as 0.7, so more smoothing
    // means a smaller number.
    st->s4 = SliderRow(c, 3, Tr("Плавность камеры", "Camera smoothing"), 0, 100, value);
    st->smothT = value;
    // The setter reads index 0 as the fixed button, so the order of the two options carries
    // meaning.
    st->f = DropdownRow(
        c, 4, Tr("Кнопка огня", "Fire button"),
        {std::string(Tr("Статичная", "Fixed")), std::string(Tr("Плавающая", "Floating"))});
    // Here and in the jump row below, index 0 means on; swapping the options would invert the
    // switch.
    st->f1 = DropdownRow(c, 5, Tr("Вторая кнопка огня", "Second fire button"),
                         {std::string(Tr("Включена", "On")), std::string(Tr("Выключена", "Off"))});
    st->j = DropdownRow(c, 6, Tr("Вторая кнопка прыжка", "Second jump button"),
                        {std::string(Tr("Включена", "On")), std::string(Tr("Выключена", "Off"))});
    st->controlsFrame = controls->gameObject();

    RectTransform* quality = Panel(f, "qualityFrame");
    Transform* q = quality->transform();
    st->q = DropdownRow(q, 0, Tr("Качество графики", "Graphics quality"), QualityNames());
    // The five options are the shadow choices 0 to 4 in order, and the index goes to the engine
    // settings unchanged.
    st->s = DropdownRow(q, 1, Tr("Тени", "Shadows"),
                        {std::string(Tr("Выключены", "Off")), std::string(Tr("Низкие", "Low")),
                         std::string(Tr("Средние", "Medium")), std::string(Tr("Высокие", "High")),
                         std::string(Tr("Очень высокие", "Very high"))});
    // Index 0, 1 and 2 are the frame-rate choices; another option would also need its case in
    // FrameRateOfChoice and ChoiceOfFrameRate.
    st->v = DropdownRow(
        q, 2, Tr("Частота кадров", "Frame rate"),
        {std::string(Tr("По умолчанию", "Default")), std::string(Tr("30 кадров/с", "30 fps")),
         std::string(Tr("60 кадров/с", "60 fps"))});
    // Placed at row 4, which leaves row 3 empty as a gap under the dropdowns. The component shows
    // it only while 60 frames per second is chosen.
    Text* alert = Label(q, "alertText", {0, RowY(4)}, {1300, 100},
                        Tr("Частота 60 кадров/с быстрее разряжает батарею и нагревает устройство",
                           "60 fps drains the battery faster and warms the device"),
                        30, TextAnchor::MiddleCenter);
    alert->color = Color(1.0f, 0.8f, 0.2f, 1.0f);
    st->alertText = alert->gameObject();
    st->qualityFrame = quality->gameObject();

    RectTransform* audio = Panel(f, "audioFrame");
    // The slider works in decibels from -80 to 20, while the text beside it adds 80 and so reads 0
    // to 100.
    st->s5 = SliderRow(audio->transform(), 0, Tr("Громкость", "Volume"), -80, 20, value);
    st->audioT = value;
    st->audioFrame = audio->gameObject();

    Button* close =
        UiFactory::CreateButton("closeBut", f, {420, -400}, {360, 80}, Tr("ЗАКРЫТЬ", "CLOSE"));
    close->onClick.AddListener([self] {
        if (self) self->CloseSetting();
    });

    // From here on each change goes straight to the records or the engine, so it takes effect
    // while the panel is open; the file is written when the panel closes.
    st->s1->onValueChanged.AddListener([self](float v) {
        if (self) self->SetRotSpeed(v);
    });
    st->s2->onValueChanged.AddListener([self](float v) {
        if (self) self->SetRotAimSpeed(v);
    });
    st->s3->onValueChanged.AddListener([self](float v) {
        if (self) self->SetRotAimSniperSpeed(v);
    });
    st->s4->onValueChanged.AddListener([self](float v) {
        if (self) self->SetCamSmooth(v);
    });
    st->s5->onValueChanged.AddListener([self](float v) {
        if (self) self->SetAudioVolume(v);
    });
    st->q->onValueChanged.AddListener([self](int v) {
        if (self) self->SetQuality(v);
    });
    st->s->onValueChanged.AddListener([self](int v) {
        if (self) self->SetShadowsQuality(v);
    });
    st->v->onValueChanged.AddListener([self](int v) {
        if (self) self->SetVSync(v);
    });
    st->f->onValueChanged.AddListener([self](int v) {
        if (self) self->SetFireButtonType(v);
    });
    st->f1->onValueChanged.AddListener([self](int v) {
        if (self) self->SetFireEnabled(v);
    });
    st->j->onValueChanged.AddListener([self](int v) {
        if (self) self->SetJumpEnabled(v);
    });

    // Over the panel; the settings panel stays open under it.
    EditButtons* editor = BuildLayoutEditor(t, st->UIValues);
    // The editor was given the same layout record as the component, so places changed there are
    // part of what the settings save.
    layoutBut->onClick.AddListener([editor = Ref<EditButtons>(editor)] {
        if (editor) OpenLayoutEditor(*editor);
    });

    Text* notice =
        Label(t, "saved", {0, 0}, {800, 70}, Tr("Настройки сохранены", "Settings saved"), 36,
              TextAnchor::MiddleCenter);
    // At the top under the weapon slots: the weapon name and ammunition are at the bottom.
    notice->rectTransform()->anchorMin = notice->rectTransform()->anchorMax = {0.5f, 1.0f};
    // Anchored to the middle of the top edge, 170 units below it.
    notice->rectTransform()->SetAnchoredPosition({0, -170});
    notice->color = Color(0.4f, 1.0f, 0.4f, 1.0f);
    st->notAnim = notice->gameObject()->AddComponent<SavedNotice>();
    // Play activates the object when there is something to announce.
    notice->gameObject()->SetActive(false);

    // The gear button decides between opening and closing by whether the panel is active, so a
    // panel left visible would make the first press close it.
    frame->gameObject()->SetActive(false);
    return st;
}

EditButtons* LayoutEditorOf(const Settinhs* settings) {
    if (!settings) return nullptr;
    // The editor was built under the settings object, so a search among its children reaches it.
    return settings->gameObject()->GetComponentInChildren<EditButtons>(true);
}

}  // namespace kravix
