// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/SamplerEditor.h"

#include "editor/TextDisplay.h"
#include "editor/ValueKnob.h"
#include "editor/ZoneSelector.h"
#include "editor/ZoneToggle.h"
#include "engine/EngineConstants.h"
#include "engine/Rounding.h"
#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "params/ParameterKind.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CHorizontalSwitch.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/CMovieButton.h"
#include "platform/gui/CSplashScreen.h"
#include "platform/gui/CVerticalSwitch.h"
#include "platform/vst/AudioEffectX.h"

#include <cstring>

namespace orvik {

namespace {

// Builds the plug-in's panel from the layout tables and keeps it in step with the parameters in
// both directions. User actions arrive in valueChanged, which writes parameters or starts engine
// work. Parameter writes arrive in setParameter, possibly on another thread, and move the matching
// controls. Texts are set on the window's thread alone, so other threads raise pending flags that
// idle picks up. Calls that may come from outside hold an OutsideCall, and close waits for these
// before it deletes the controls. File dialogs run between idles, and their results are handled in
// finishDialog.
constexpr char CLEARED_NAME[] = " ";
constexpr CColor DISPLAY_TEXT_COLOUR = kRedCColor;
constexpr CColor DISPLAY_BACK_COLOUR = kBlackCColor;

bool isPad(int pad) {
    return pad >= 0 && pad < PAD_COUNT;
}

// A switch has one position per value of the parameter kind it shows.
int switchPositions(int kind) {
    // The callers pass the control's tag as the kind. Steps count the moves between positions, so
    // a kind with 2 steps gives a switch with 3 positions. A tag without a kind entry falls back
    // to SWITCH_STEPS.
    const ParameterKind* k = findParameterKind(kind);
    return (k != nullptr ? k->steps : SWITCH_STEPS) + 1;
}

} // namespace

// Marks a call in progress for as long as the object lives. It is a count and not a flag, so calls
// from several threads, or one nested in another, can overlap. Create it before touching a control
// pointer, then give up if windowOpen() is false.
class SamplerEditor::OutsideCall {
public:
    explicit OutsideCall(SamplerEditor& e) : editor(e) { editor.outsideCalls.fetch_add(1); }
    ~OutsideCall() { editor.outsideCalls.fetch_sub(1); }
    // A copy would lower the count twice for one raise, and close could then delete controls that
    // are still in use.
    OutsideCall(const OutsideCall&) = delete;
    OutsideCall& operator=(const OutsideCall&) = delete;
    // Read after the count went up, so close either sees this call or this call sees it closed.
    bool windowOpen() const { return editor.windowOpen.load(); }

private:
    SamplerEditor& editor;
};

// The bitmaps are made here and live as long as the editor, so each reopening of the window uses
// them again. The panel picture also fixes the window size before any window exists.
SamplerEditor::SamplerEditor(AudioEffect* plugin, SoundEngine* soundEngine)
    : AEffGUIEditor(plugin), engine(soundEngine) {
    for (int i = 0; i < EDITOR_BITMAP_COUNT; ++i) {
        bitmaps[i] = new CBitmap(EDITOR_BITMAP_FIRST + i);
    }
    const CBitmap* panel = bitmap(BMP_PANEL);
    // Without a loaded panel picture the size falls back to 750 x 550.
    const bool sized = panel != nullptr && panel->isLoaded();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(sized ? panel->getHeight() : EDITOR_HEIGHT);
    rect.right = static_cast<std::int16_t>(sized ? panel->getWidth() : EDITOR_WIDTH);
    fillPopupNeighbours();
    for (int& index : gestureParameter) {
        // -1 means that no edit gesture is open for this top-section tag.
        index = -1;
    }
}

SamplerEditor::~SamplerEditor() {
    // Must come before the bitmaps are given up, because the frame and the controls draw with
    // them.
    close();
    for (CBitmap*& b : bitmaps) {
        if (b != nullptr) {
            b->forget();
        }
        b = nullptr;
    }
}

// Fills a table indexed by knob tag, so a popup's neighbours are found without a search.
// Everything is set to -1 first, since 0 is a valid control tag and cannot stand for none.
void SamplerEditor::fillPopupNeighbours() {
    for (auto& entry : popupNeighbours) {
        for (int& tag : entry) {
            tag = -1;
        }
    }
    for (const PopupNeighbours& n : TOP_POPUP_NEIGHBOURS) {
        for (int i = 0; i < POPUP_NEIGHBOUR_MAX; ++i) {
            popupNeighbours[n.knobTag][i] = n.neighbours[i];
        }
    }
    // A pad strip's popup covers its own pan knob and the next strip's knobs, except at the
    // end of a row, where it reaches the panel's edge.
    for (int p = 0; p < PAD_COUNT; ++p) {
        const int level = PARAMS_PER_PAD * p + KIND_LEVEL;
        const int pan = PARAMS_PER_PAD * p + KIND_PAN;
        const bool rowEnd = p % STRIP_COLUMNS == STRIP_COLUMNS - 1;
        // Pad 3's level knob gets pan 3 and level 4, and its pan knob gets level 4 and pan 4. Pad
        // 7 ends the first row, so its level knob gets only pan 7 and its pan knob keeps -1 twice.
        popupNeighbours[level][0] = pan;
        if (!rowEnd) {
            popupNeighbours[level][1] = level + PARAMS_PER_PAD;
            popupNeighbours[pan][0] = level + PARAMS_PER_PAD;
            popupNeighbours[pan][1] = pan + PARAMS_PER_PAD;
        }
    }
}

CBitmap* SamplerEditor::bitmap(int id) const {
    // Id 102 becomes index 1. An id outside the table gives null, which callers have to expect.
    const int i = id - EDITOR_BITMAP_FIRST;
    return i >= 0 && i < EDITOR_BITMAP_COUNT ? bitmaps[i] : nullptr;
}

// ---- Opening and closing ----

bool SamplerEditor::open(void* parentWindow) {
    if (frame != nullptr) {
        // Opening twice without a close between would otherwise leak the first frame and its
        // controls.
        close();
    }
    AEffGUIEditor::open(parentWindow);
    // The selection follows the Selector parameter, which the host may have written while
    // the window was closed.
    const double selector = double(parameter(PARAM_SELECTOR)) * SELECTOR_STEPS;
    // Pad p is stored as p / SELECTOR_STEPS in a float, so the product can land slightly beside p.
    // Rounding brings it back, where plain truncation could give p - 1.
    int pad = static_cast<int>(roundHalfEven(selector));
    selectedPadIndex.store(isPad(pad) ? pad : 0);

    // The order matters. Other threads use the control pointers and windowThread only after they
    // see windowOpen true, so both must be complete before that store.
    buildPanel();
    windowThread = std::this_thread::get_id();
    windowOpen.store(true);

    // The refreshes follow the store because they return at once while the window counts as
    // closed. They also fetch values written during the build, when outside calls were ignored.
    // The pad is read again since such a call may have moved the selection by now.
    pad = selectedPadIndex.load();
    refreshSelectedPad(pad);
    refreshPadStrips();
    refreshGlobals();
    postUpdate();
    return true;
}

void SamplerEditor::buildPanel() {
    frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), systemWindow, this);
    frame->setBackground(bitmap(BMP_PANEL));

    // The popup has to exist before the first knob, because makeControl hands this pointer to each
    // knob it makes.
    popup = new ValuePopup;
    popup->background = bitmap(BMP_PANEL);
    popup->editor = this;

    for (const ControlSpec& spec : TOP_SECTION) {
        CControl* control = makeControl(spec);
        // The casts are unchecked and rely on the kinds in TOP_SECTION: changing a control's kind
        // there means changing its cast and member here. TAG_NONE can identify the selector
        // display because it is the only untagged entry in that table.
        switch (spec.tag) {
        case PARAM_SELECTOR:
            selectorKnob = static_cast<ValueKnob*>(control);
            break;
        case PARAM_MAX_VOICES:
            voiceCount = static_cast<ValueKnob*>(control);
            break;
        case PARAM_MASTER_VOL:
            masterVolume = static_cast<ValueKnob*>(control);
            break;
        case PARAM_GLOBAL:
            globalSwitch = static_cast<CHorizontalSwitch*>(control);
            break;
        case TAG_KIT_LOAD:
            kitLoadButton = static_cast<CKickButton*>(control);
            break;
        case TAG_KIT_SAVE:
            kitSaveButton = static_cast<CKickButton*>(control);
            break;
        case TAG_NONE:
            selectorDisplay = static_cast<TextDisplay*>(control);
            break;
        default:
            // What remains are the per-pad kinds, whose tag 0..21 is also the index into
            // kindControls.
            kindControls[spec.tag] = control;
            break;
        }
    }

    for (int p = 0; p < PAD_COUNT; ++p) {
        CControl* made[STRIP_ELEMENT_COUNT] = {};
        for (int slot = 0; slot < STRIP_ELEMENT_COUNT; ++slot) {
            const StripElement& e = PAD_STRIP[slot];
            made[slot] = makeControl(ControlSpec{e.kind, e.bitmapId, stripRect(slot, p),
                                                 stripTag(slot, p), e.defaultValue});
        }
        nameDisplays[p] = static_cast<TextDisplay*>(made[STRIP_NAME]);
        lights[p] = static_cast<CMovieBitmap*>(made[STRIP_LIGHT]);
        levelKnobs[p] = static_cast<ValueKnob*>(made[STRIP_LEVEL]);
        panKnobs[p] = static_cast<ValueKnob*>(made[STRIP_PAN]);
        padButtons[p] = static_cast<CKickButton*>(made[STRIP_BUTTON]);
        loadButtons[p] = static_cast<CKickButton*>(made[STRIP_LOAD]);
        clearButtons[p] = static_cast<CKickButton*>(made[STRIP_CLEAR]);
        muteButtons[p] = static_cast<CMovieButton*>(made[STRIP_MUTE]);
        soloButtons[p] = static_cast<CMovieButton*>(made[STRIP_SOLO]);
    }

    logoArea = static_cast<CSplashScreen*>(makeControl(LOGO_AREA));
}

// Makes one control from its table entry and adds it to the frame. From then on the frame owns it,
// and the returned pointer is valid until close deletes the frame.
CControl* SamplerEditor::makeControl(const ControlSpec& spec) {
    CBitmap* b = spec.bitmapId != 0 ? bitmap(spec.bitmapId) : nullptr;
    // Id 0 must not reach filmStrip, which would index its table at 0 - 101.
    const FilmStrip strip = spec.bitmapId != 0 ? filmStrip(spec.bitmapId) : FilmStrip{1, 0};
    const CRect& r = spec.rect;
    const int tag = spec.tag;
    CControl* control = nullptr;
    switch (spec.kind) {
    case ControlKind::Knob:
    case ControlKind::KnobNoPopup: {
        auto* knob = new ValueKnob(r, this, tag, strip.frames, strip.frameHeight, b, CPoint(),
                                   popup, effect);
        knob->popupEnabled = spec.kind == ControlKind::Knob ? 1 : 0;
        control = knob;
        break;
    }
    case ControlKind::Display: {
        auto* display = new TextDisplay(r);
        display->setFont(kNormalFontVerySmall);
        display->setFontColor(DISPLAY_TEXT_COLOUR);
        display->setBackColor(DISPLAY_BACK_COLOUR);
        display->setFrameColor(DISPLAY_BACK_COLOUR);
        display->setHoriAlign(kCenterText);
        display->setText("");
        control = display;
        break;
    }
    case ControlKind::HSwitch:
        control = new CHorizontalSwitch(r, this, tag, strip.frames, strip.frameHeight,
                                        switchPositions(tag), b);
        break;
    case ControlKind::VSwitch:
        control = new CVerticalSwitch(r, this, tag, strip.frames, strip.frameHeight,
                                      switchPositions(tag), b);
        break;
    case ControlKind::KickButton:
        control = new CKickButton(r, this, tag, strip.frameHeight, b);
        break;
    case ControlKind::MovieButton:
        control = new CMovieButton(r, this, tag, strip.frameHeight, b);
        break;
    case ControlKind::MovieBitmap:
        control = new CMovieBitmap(r, this, tag, strip.frames, strip.frameHeight, b);
        control->setMouseEnabled(false);
        break;
    case ControlKind::ZoneToggle:
        control = new ZoneToggle(r, this, tag, strip.frames, strip.frameHeight, b);
        break;
    case ControlKind::ZoneSelector:
        control = new ZoneSelector(r, this, tag, strip.frames, strip.frameHeight, b);
        break;
    case ControlKind::Splash:
        control = new CSplashScreen(r, this, tag, b, CRect(0, 0, rect.right, rect.bottom));
        break;
    }
    // Parameter controls start at their parameter; lights, M and S, buttons and displays at 0.
    const bool parameterControl = tag >= 0 && tag < PARAM_COUNT &&
                                  spec.kind != ControlKind::MovieButton &&
                                  spec.kind != ControlKind::Display;
    // For a top-section control the tag is just the kind, so this reads pad 0's value. open then
    // loads the selected pad's values through refreshSelectedPad, and refreshPadStrips sets the
    // mute and solo buttons.
    control->setValue(parameterControl ? parameter(tag) : 0.0f);
    if (spec.defaultValue >= 0.0f) {
        control->setDefaultValue(spec.defaultValue);
    }
    frame->addView(control);
    return control;
}

void SamplerEditor::close() {
    // An open dialog ends with the window: its answer would have nowhere to go.
    dialog.end();
    // With no purpose set, finishDialog ignores any later outcome of the dialog.
    dialogPurpose = DialogPurpose::None;
    editorBusy.store(0);
    kitChanged = false;
    if (frame == nullptr) {
        AEffGUIEditor::close();
        return;
    }
    // These three steps must keep their order: new outside calls are turned away, those already
    // inside are waited for, and only then are the controls deleted. Deleting earlier could pull a
    // control from under another thread.
    windowOpen.store(false);
    waitForOutsideCalls();
    delete frame;
    frame = nullptr;
    // The frame's controls are gone now. Clearing the pointers lets controlForTag and buttonOn
    // answer with null and false until the next open.
    for (CControl*& c : kindControls) {
        c = nullptr;
    }
    selectorKnob = nullptr;
    selectorDisplay = nullptr;
    voiceCount = nullptr;
    masterVolume = nullptr;
    globalSwitch = nullptr;
    for (int p = 0; p < PAD_COUNT; ++p) {
        lights[p] = nullptr;
        levelKnobs[p] = nullptr;
        panKnobs[p] = nullptr;
        padButtons[p] = nullptr;
        loadButtons[p] = nullptr;
        clearButtons[p] = nullptr;
        muteButtons[p] = nullptr;
        soloButtons[p] = nullptr;
        nameDisplays[p] = nullptr;
    }
    logoArea = nullptr;
    kitLoadButton = nullptr;
    kitSaveButton = nullptr;
    // Deleted after the frame, because the knobs hold a pointer to it.
    delete popup;
    popup = nullptr;
    // Nothing is lost by dropping these requests: the next open sets all names and selection texts
    // itself.
    selectionTextsPending.store(false);
    namesPending.store(false);
    AEffGUIEditor::close();
}

// Blocks until the last OutsideCall has ended. A thread that holds one itself must not get here,
// as it would wait for itself forever.
void SamplerEditor::waitForOutsideCalls() {
    while (outsideCalls.load() != 0) {
        std::this_thread::yield();
    }
}

void SamplerEditor::idle() {
    // A host may idle the editor from inside one of its callbacks (MusE does on a display
    // update); the outer idle finishes the work.
    if (inIdle) {
        return;
    }
    inIdle = true;
    if (frame != nullptr) {
        // The flag is cleared before the texts are read. A request that arrives during the drawing
        // sets it again and is served at the next idle, where clearing it afterwards would lose
        // that request.
        if (selectionTextsPending.exchange(false)) {
            showSelectionTexts(selectedPadIndex.load());
        }
        if (namesPending.exchange(false)) {
            showAllNames();
        }
        if (dialog.isRunning()) {
            finishDialog(dialog.poll());
        }
    }
    AEffGUIEditor::idle();
    if (kitChanged) {
        // Cleared before the host is told, so one change is reported once even if the host calls
        // back. inIdle is still set at this point, which turns away an idle nested in that
        // callback.
        kitChanged = false;
        tellHostKitChanged();
    }
    inIdle = false;
    idlesDone.fetch_add(1);
}

// ---- File dialogs and the host's view of the kit ----

void SamplerEditor::startDialog(DialogPurpose purpose, int pad) {
    // One dialog at a time: editorBusy stays 1 from here until finishDialog or close resets it,
    // and further requests are dropped meanwhile.
    if (editorBusy.load() != 0 || engine == nullptr) {
        return;
    }
    const bool save = purpose == DialogPurpose::KitSave;
    const FileDialogRequest request = purpose == DialogPurpose::PadSample
                                          ? engine->sampleDialogRequest()
                                          : engine->kitDialogRequest();
    dialogPurpose = purpose;
    dialogPad = pad;
    editorBusy.store(1);
    // A start that fails is finished right here. If the dialog is running this call does nothing,
    // and idle polls for the answer.
    finishDialog(dialog.start(request, save));
}

// Acts on a dialog's outcome once. startDialog calls it with the result of the start, and idle
// with each poll.
void SamplerEditor::finishDialog(FileDialog::State outcome) {
    // The notice about a missing dialog program runs without a purpose, so its end is ignored here
    // too.
    if (outcome == FileDialog::State::Running || dialogPurpose == DialogPurpose::None) {
        return;
    }
    // The state is reset before any work is done, so the editor already counts as free when the
    // engine and the host are called below.
    const DialogPurpose purpose = dialogPurpose;
    dialogPurpose = DialogPurpose::None;
    editorBusy.store(0);
    if (outcome == FileDialog::State::NoProgram && !noDialogProgramTold) {
        noDialogProgramTold = true;
        dialog.startNotice(NO_DIALOG_CAPTION, NO_DIALOG_TEXT);
    }
    // A path longer than the engine keeps counts as a cancel, as it always has.
    const bool chosen = outcome == FileDialog::State::Chosen &&
                        std::strlen(dialog.path()) < static_cast<std::size_t>(DIALOG_TEXT_SIZE);
    switch (purpose) {
    case DialogPurpose::PadSample:
        if (chosen) {
            // Even a refused file changes the kit: the pad is then empty.
            engine->loadPadSampleFromPath(dialogPad, dialog.path(), padNames[dialogPad]);
            kitChanged = true;
        }
        if (nameDisplays[dialogPad] != nullptr) {
            nameDisplays[dialogPad]->setText(padNames[dialogPad]);
        }
        // Runs after a cancel as well: pressing a pad's load button selects the pad whether or not
        // a file was chosen.
        selectPad(dialogPad);
        break;
    case DialogPurpose::KitLoad:
        if (chosen) {
            const int result = engine->loadKitFile(dialog.path());
            kitChanged = result == KIT_APPLIED || result == KIT_REJECTED;
        }
        break;
    case DialogPurpose::KitSave:
        if (chosen) {
            engine->saveKitFile(dialog.path());
        }
        break;
    case DialogPurpose::None:
        break;
    }
    postUpdate();
}

void SamplerEditor::tellHostKitChanged() {
    if (effect == nullptr) {
        return;
    }
    // Qtractor marks its session modified on an automated write (one undo step, merged with
    // the Selector's last), Ardour on a display update; the Selector keeps its value.
    effect->setParameterAutomated(PARAM_SELECTOR, parameter(PARAM_SELECTOR));
    // updateDisplay belongs to AudioEffectX. A plain AudioEffect gets just the parameter write.
    if (auto* host = dynamic_cast<AudioEffectX*>(effect)) {
        host->updateDisplay();
    }
}

// ---- Lookups ----

CControl* SamplerEditor::controlForTag(int tag) const {
    // This test has to come first. Tags 0..21 are also pad 0's own parameter indices, and here
    // they mean the top-section control, whichever pad it currently shows.
    if (tag >= 0 && tag < TOP_KIND_COUNT) {
        return kindControls[tag];
    }
    if (tag >= 0 && tag < PAD_PARAM_COUNT) {
        // A strip's tag is PARAMS_PER_PAD * pad + kind, so PARAMS_PER_PAD * 3 + KIND_PAN gives pad
        // 3's pan knob. Kinds without a control in the strip give null.
        const int p = tag / PARAMS_PER_PAD;
        switch (tag % PARAMS_PER_PAD) {
        case KIND_LEVEL:
            return levelKnobs[p];
        case KIND_PAN:
            return panKnobs[p];
        case KIND_MUTE:
            return muteButtons[p];
        case KIND_SOLO:
            return soloButtons[p];
        default:
            return nullptr;
        }
    }
    switch (tag) {
    case PARAM_MAX_VOICES:
        return voiceCount;
    case PARAM_SELECTOR:
        return selectorKnob;
    case PARAM_MASTER_VOL:
        return masterVolume;
    case PARAM_GLOBAL:
        return globalSwitch;
    case TAG_KIT_LOAD:
        return kitLoadButton;
    case TAG_KIT_SAVE:
        return kitSaveButton;
    case TAG_ABOUT:
        return logoArea;
    default:
        break;
    }
    if (tag >= TAG_PAD_LIGHT && tag < TAG_PAD_LIGHT + PAD_COUNT) {
        return lights[tag - TAG_PAD_LIGHT];
    }
    // Tag 442 is pad 2's button. The sixteen buttons end at 455 and the load buttons start at 472,
    // so the tags between fall through to null.
    if (tag >= TAG_PAD_BUTTON && tag < TAG_PAD_BUTTON + PAD_COUNT) {
        return padButtons[tag - TAG_PAD_BUTTON];
    }
    if (tag >= TAG_PAD_LOAD && tag < TAG_PAD_LOAD + PAD_COUNT) {
        return loadButtons[tag - TAG_PAD_LOAD];
    }
    if (tag >= TAG_PAD_CLEAR && tag < TAG_PAD_CLEAR + PAD_COUNT) {
        return clearButtons[tag - TAG_PAD_CLEAR];
    }
    return nullptr;
}

TextDisplay* SamplerEditor::nameDisplay(int pad) const {
    return isPad(pad) ? nameDisplays[pad] : nullptr;
}

const int* SamplerEditor::popupNeighboursOf(int knobTag) const {
    // Static, because the caller receives a pointer to it. Callers can read POPUP_NEIGHBOUR_MAX
    // entries without checking the tag first.
    static constexpr int NONE[POPUP_NEIGHBOUR_MAX] = {-1, -1};
    return knobTag >= 0 && knobTag < TAG_COUNT ? popupNeighbours[knobTag] : NONE;
}

char* SamplerEditor::padName(int pad) {
    return isPad(pad) ? padNames[pad] : nullptr;
}

float SamplerEditor::parameter(int index) const {
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

bool SamplerEditor::onWindowThread() const {
    return std::this_thread::get_id() == windowThread;
}

// ---- Refreshes ----

void SamplerEditor::setSelectedPad(int pad) {
    if (isPad(pad)) {
        // Stores the selection without drawing it. refreshSelectedPad shows it.
        selectedPadIndex.store(pad);
    }
}

// The text argument is used on the window's thread alone. From another thread the display is
// filled at the next idle from padNames, so the new name must already be stored there.
void SamplerEditor::showPadName(int pad, const char* text) {
    OutsideCall call(*this);
    if (!call.windowOpen() || !isPad(pad)) {
        return;
    }
    if (onWindowThread()) {
        nameDisplays[pad]->setText(text);
        if (pad == selectedPadIndex.load()) {
            selectorDisplay->setText(text);
        }
    } else {
        namesPending.store(true);
        selectionTextsPending.store(true);
    }
    postUpdate();
}

void SamplerEditor::refreshSelectedPad(int pad) {
    OutsideCall call(*this);
    if (!call.windowOpen() || !isPad(pad)) {
        return;
    }
    showSelection(pad);
}

// The caller must hold an OutsideCall and have found the window open. The lights follow the
// argument while the knobs follow selectedPadIndex, so both should name the same pad.
void SamplerEditor::showSelection(int pad) {
    for (int i = 0; i < PAD_COUNT; ++i) {
        lights[i]->setValue(i == pad ? 1.0f : 0.0f);
    }
    const int base = PARAMS_PER_PAD * selectedPadIndex.load();
    for (int k = 0; k < TOP_KIND_COUNT; ++k) {
        // There is no null check because TOP_SECTION has an entry for each of the 22 kinds.
        // Removing one from that table would break this loop.
        kindControls[k]->setValue(parameter(base + k));
    }
    if (onWindowThread()) {
        showSelectionTexts(pad);
    } else {
        selectionTextsPending.store(true);
    }
}

void SamplerEditor::showSelectionTexts(int pad) {
    selectorDisplay->setText(padNames[pad]);
    nameDisplays[pad]->setText(padNames[pad]);
    // The knobs' popups name the selected pad's parameters.
    const int selected = selectedPadIndex.load();
    for (int k = 0; k < TOP_KIND_COUNT; ++k) {
        // The cast passes over the switches and zone controls, which have no popup to label.
        if (auto* knob = dynamic_cast<ValueKnob*>(kindControls[k])) {
            knob->padOffset = selected;
        }
    }
}

void SamplerEditor::showAllNames() {
    for (int p = 0; p < PAD_COUNT; ++p) {
        nameDisplays[p]->setText(padNames[p]);
    }
}

void SamplerEditor::refreshPadStrips() {
    OutsideCall call(*this);
    if (!call.windowOpen()) {
        return;
    }
    if (onWindowThread()) {
        showAllNames();
    } else {
        namesPending.store(true);
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        const int base = PARAMS_PER_PAD * p;
        muteButtons[p]->setValue(parameter(base + KIND_MUTE));
        soloButtons[p]->setValue(parameter(base + KIND_SOLO));
        levelKnobs[p]->setValue(parameter(base + KIND_LEVEL));
        panKnobs[p]->setValue(parameter(base + KIND_PAN));
        // Marks the controls for redraw even where the value did not change.
        muteButtons[p]->setDirty();
        soloButtons[p]->setDirty();
        levelKnobs[p]->setDirty();
        panKnobs[p]->setDirty();
    }
    postUpdate();
}

void SamplerEditor::refreshGlobals() {
    OutsideCall call(*this);
    if (!call.windowOpen()) {
        return;
    }
    // The two lists run in parallel, and the loop takes its length from the parameter counts. A
    // new global parameter needs an entry at the same place in both.
    CControl* globals[] = {voiceCount, selectorKnob, masterVolume, globalSwitch};
    const int indices[] = {PARAM_MAX_VOICES, PARAM_SELECTOR, PARAM_MASTER_VOL, PARAM_GLOBAL};
    for (int i = 0; i < PARAM_COUNT - PAD_PARAM_COUNT; ++i) {
        globals[i]->setValue(parameter(indices[i]));
        globals[i]->setDirty();
    }
    postUpdate();
}

// The passed value is ignored and the parameter is read again, so the control shows what the
// plug-in holds now.
void SamplerEditor::setParameter(int index, float) {
    OutsideCall call(*this);
    if (!call.windowOpen() || index < 0 || index >= PARAM_COUNT) {
        return;
    }
    int pad = index / PARAMS_PER_PAD;
    int kind = index - PARAMS_PER_PAD * pad;
    const int selected = selectedPadIndex.load();
    if (pad >= PAD_COUNT) {
        // A global belongs to no pad. Its index is kept as the kind, which is beyond 21, so the
        // first test below fails and the later branches handle it.
        pad = selected;
        kind = index;
    }
    // With pad 3 selected, a write to PARAMS_PER_PAD * 3 + KIND_VCF_Q moves the Q knob. With pad 5
    // selected the same write finds no control and changes nothing on the panel.
    if (pad == selected && kind >= 0 && kind < TOP_KIND_COUNT) {
        kindControls[kind]->setValue(parameter(index));
    } else if (index == PARAM_SELECTOR) {
        const float v = parameter(PARAM_SELECTOR);
        selectorKnob->setValue(v);
        const int next = static_cast<int>(roundHalfEven(double(v) * SELECTOR_STEPS));
        selectedPadIndex.store(isPad(next) ? next : 0);
        showSelection(selectedPadIndex.load());
    } else if (index >= TOP_KIND_COUNT) {
        // The other globals and the pad strips' level, pan, mute and solo. Pad 0's indices
        // below 22 are top-section tags too, but pad 0 is not selected here.
        if (CControl* control = controlForTag(index)) {
            control->setValue(parameter(index));
        }
    }
    postUpdate();
}

void SamplerEditor::setPadLight(int note, bool on) {
    OutsideCall call(*this);
    if (!call.windowOpen() || note < FIRST_PAD_NOTE || note >= FIRST_PAD_NOTE + PAD_COUNT) {
        return;
    }
    // Note FIRST_PAD_NOTE + 4 lights pad 4's large button. The small lights above the strips are
    // left alone, as they show the selection.
    padButtons[note - FIRST_PAD_NOTE]->setValue(on ? 1.0f : 0.0f);
    postUpdate();
}

void SamplerEditor::redrawPopupNeighbours(int knobTag, CDrawContext* context) {
    const int* neighbours = popupNeighboursOf(knobTag);
    for (int i = 0; i < POPUP_NEIGHBOUR_MAX; ++i) {
        // An unused entry is -1, for which controlForTag gives null.
        if (CControl* control = controlForTag(neighbours[i])) {
            control->setDirty();
            control->update(context);
        }
    }
}

// ---- User actions ----

void SamplerEditor::selectPad(int pad) {
    if (effect != nullptr) {
        // The selection does not change here but when the write comes back through setParameter.
        // It is a plain write, not an automated one, so choosing a pad is not reported as a user's
        // edit.
        effect->setParameter(PARAM_SELECTOR, float(pad) * SELECT_STEP);
    }
}

// Returns true if the value was new and has been written. The comparison is exact, so a control
// that reports the same value again causes no automation.
bool SamplerEditor::writeIfChanged(int index, float value, CControl* control,
                                   CDrawContext* context) {
    if (effect == nullptr || effect->getParameter(index) == value) {
        return false;
    }
    effect->setParameterAutomated(index, value);
    control->update(context);
    return true;
}

bool SamplerEditor::buttonOn(const CMovieButton* button) const {
    // The value is truncated, so anything from 0 up to just below 1 counts as off.
    return button != nullptr && static_cast<int>(button->getValue()) == 1;
}

int SamplerEditor::countSolos() const {
    int n = 0;
    for (const CMovieButton* solo : soloButtons) {
        n += buttonOn(solo) ? 1 : 0;
    }
    return n;
}

void SamplerEditor::muteInterlock(int pad) {
    if (effect == nullptr) {
        return;
    }
    if (!buttonOn(muteButtons[pad]) || !buttonOn(soloButtons[pad])) {
        return;
    }
    // Muting a soloed pad un-solos it; when it was the last one the solo state ends and
    // every pad plays again. A mute press with no solo involved just mutes or unmutes.
    effect->setParameter(PARAMS_PER_PAD * pad + KIND_SOLO, 0.0f);
    // The count reads the buttons, not the parameters. It depends on the write above having
    // already reached the solo button through setParameter.
    if (countSolos() == 0) {
        for (int i = 0; i < PAD_COUNT; ++i) {
            effect->setParameter(PARAMS_PER_PAD * i + KIND_MUTE, 0.0f);
        }
    }
}

// Solo is built from mutes. Soloing pad 2 and then pad 5 unmutes both and mutes the other
// fourteen. When the last solo ends all mutes are cleared, including those set by hand before.
void SamplerEditor::soloInterlock(int pad) {
    if (effect == nullptr) {
        return;
    }
    if (buttonOn(soloButtons[pad])) {
        if (buttonOn(muteButtons[pad])) {
            effect->setParameter(PARAMS_PER_PAD * pad + KIND_MUTE, 0.0f);
        }
        for (int i = 0; i < PAD_COUNT; ++i) {
            if (!buttonOn(soloButtons[i])) {
                effect->setParameter(PARAMS_PER_PAD * i + KIND_MUTE, 1.0f);
            }
        }
    } else if (countSolos() == 0) {
        for (int i = 0; i < PAD_COUNT; ++i) {
            effect->setParameter(PARAMS_PER_PAD * i + KIND_MUTE, 0.0f);
        }
    }
}

int SamplerEditor::parameterOfTag(int tag) const {
    // With pad 2 selected, tag KIND_VCF_CUT becomes PARAMS_PER_PAD * 2 + KIND_VCF_CUT. Buttons,
    // lights and displays have no parameter and give -1, which beginEdit and endEdit skip.
    if (tag >= 0 && tag < TOP_KIND_COUNT) {
        return PARAMS_PER_PAD * selectedPadIndex.load() + tag;
    }
    // The strips' level, pan, mute and solo, and the globals, write their own index.
    if (tag >= TOP_KIND_COUNT && tag < PARAM_COUNT) {
        return tag;
    }
    return -1;
}

void SamplerEditor::beginEdit(int tag) {
    const int index = parameterOfTag(tag);
    if (tag >= 0 && tag < TOP_KIND_COUNT) {
        // Remembered because the selection can move while the knob is held, and the tag alone
        // would then name another pad's parameter.
        gestureParameter[tag] = index;
    }
    if (index >= 0) {
        AEffGUIEditor::beginEdit(index);
    }
}

void SamplerEditor::endEdit(int tag) {
    int index = parameterOfTag(tag);
    if (tag >= 0 && tag < TOP_KIND_COUNT && gestureParameter[tag] >= 0) {
        // A gesture begun on pad 2 ends on pad 2's parameter even if pad 6 is selected by now.
        // Otherwise the host would see one edit that never ends and another that never began.
        index = gestureParameter[tag];
        gestureParameter[tag] = -1;
    }
    if (index >= 0) {
        AEffGUIEditor::endEdit(index);
    }
}

// Sorts a user action by its control's tag. The 0..21 test must stay ahead of the pad range, which
// contains the same numbers.
void SamplerEditor::valueChanged(CDrawContext* context, CControl* control) {
    if (control == nullptr) {
        return;
    }
    const int t = control->getTag();
    const float v = control->getValue();

    if (t >= 0 && t < TOP_KIND_COUNT) {
        writeIfChanged(t + PARAMS_PER_PAD * selectedPadIndex.load(), v, control, context);
        return;
    }
    if (t >= TOP_KIND_COUNT && t < PAD_PARAM_COUNT) {
        const int p = t / PARAMS_PER_PAD;
        switch (t % PARAMS_PER_PAD) {
        case KIND_LEVEL:
        case KIND_PAN:
            writeIfChanged(t, v, control, context);
            break;
        case KIND_MUTE:
            writeIfChanged(t, v, control, context);
            // The interlock reads the buttons, so it runs after the press has been written.
            muteInterlock(p);
            selectPad(p);
            break;
        case KIND_SOLO:
            if (writeIfChanged(t, v, control, context)) {
                selectPad(p);
            }
            soloInterlock(p);
            break;
        default:
            break;
        }
        return;
    }
    if (t >= PAD_PARAM_COUNT && t < PARAM_COUNT) {
        writeIfChanged(t, v, control, context);
        return;
    }
    if (t >= TAG_PAD_BUTTON && t < TAG_PAD_BUTTON + PAD_COUNT) {
        const int p = t - TAG_PAD_BUTTON;
        // A kick button reports 1 when pressed and 0 when released, which here start and end the
        // audition.
        if (v == 1.0f) {
            // An empty pad plays nothing, but is still selected.
            if (engine != nullptr) {
                engine->auditionPad(p);
            }
            selectPad(p);
        } else if (engine != nullptr) {
            engine->releasePad(p);
        }
        control->update(context);
        return;
    }
    if (t >= TAG_PAD_LOAD && t < TAG_PAD_LOAD + PAD_COUNT) {
        const int p = t - TAG_PAD_LOAD;
        // Drawn before the dialog starts, so the button shows its new state first. The release
        // passes here too but opens nothing.
        control->update(context);
        if (v == 1.0f) {
            startDialog(DialogPurpose::PadSample, p);
        }
        return;
    }
    if (t >= TAG_PAD_CLEAR && t < TAG_PAD_CLEAR + PAD_COUNT) {
        const int p = t - TAG_PAD_CLEAR;
        control->update(context);
        if (v == 1.0f) {
            if (engine != nullptr) {
                engine->clearPadSample(p);
            }
            // Only noted here. idle tells the host later, outside this mouse callback.
            kitChanged = true;
            // Copies two bytes, the space and its terminating zero.
            std::memcpy(padNames[p], CLEARED_NAME, sizeof CLEARED_NAME);
            if (nameDisplays[p] != nullptr) {
                nameDisplays[p]->setText(padNames[p]);
            }
            selectPad(p);
        }
        return;
    }
    if ((t == TAG_KIT_LOAD || t == TAG_KIT_SAVE) && v == 1.0f) {
        // The pad argument is 0 because finishDialog does not use it for kits.
        startDialog(t == TAG_KIT_LOAD ? DialogPurpose::KitLoad : DialogPurpose::KitSave, 0);
    }
    // The about area and the lights do nothing here.
}

} // namespace orvik
