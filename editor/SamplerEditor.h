// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "editor/EditorConstants.h"
#include "editor/ParameterView.h"
#include "editor/ValuePopup.h"
#include "engine/EditorLink.h"
#include "params/ParamConstants.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CControlListener.h"
#include "platform/os/FileDialog.h"

#include <atomic>
#include <cstdint>
#include <thread>

// The plug-in's editor: builds the 750 x 550 panel of 174 controls when the
// host opens the window, turns every user action into parameter writes, pad
// auditions and file commands, and keeps the controls in step with writes
// that come from the host, from MIDI and from kit loading.
//
// The top section edits one pad, the selected one; selecting a pad is a write
// of the Selector parameter. Solo is built here, on the pads' Mute values.
//
// Threads: open, close, idle, valueChanged and the mouse run on the window
// thread. setParameter (host or automation thread), setPadLight (audio
// thread) and the refreshes after a kit load from the host's chunk may come
// from elsewhere: they store control values atomically, mark controls dirty
// and ask for an update; the texts and the top-section knobs' pad binding,
// which are not atomic, are then handed to the next idle. close waits until
// no such call is inside before the controls go.

namespace orvik {

class AudioEffect;
class CBitmap;
class CControl;
class CHorizontalSwitch;
class CKickButton;
class CMovieBitmap;
class CMovieButton;
class CSplashScreen;
class SoundEngine;
class TextDisplay;
class ValueKnob;

class SamplerEditor : public AEffGUIEditor,
                      public CControlListener,
                      public EditorLink,
                      public ParameterView,
                      public ValuePopup::NeighbourRedraw {
public:
    // plugin: the effect whose parameters the controls show; engine: where auditions and file
    // commands go (may be null: they are then skipped).
    SamplerEditor(AudioEffect* plugin, SoundEngine* soundEngine);
    ~SamplerEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    // Applies what other threads handed over, then lets the toolkit draw.
    void idle() override;
    // The plug-in stored a value: the bound control re-reads it.
    void setParameter(int index, float value) override;

    void valueChanged(CDrawContext* context, CControl* control) override;
    // A control's press or drag: the host hears it for the parameter the control writes, and
    // not at all for controls that write none.
    void beginEdit(int tag) override;
    void endEdit(int tag) override;
    // The parameter the control with this tag writes now, or -1.
    int parameterOfTag(int tag) const;

    // EditorLink
    bool isOpen() const override { return windowOpen.load(); }
    char* padName(int pad) override;
    void showPadName(int pad, const char* text) override;
    void setSelectedPad(int pad) override;
    void refreshSelectedPad(int pad) override;
    void refreshPadStrips() override;
    void refreshGlobals() override;
    void setPadLight(int note, bool on) override;

    // ValuePopup::NeighbourRedraw
    void redrawPopupNeighbours(int knobTag, CDrawContext* context) override;

    // The open window's control carrying the tag (the top-section control of kind 0..21 for
    // tags 0..21), or null.
    CControl* controlForTag(int tag) const;
    TextDisplay* selectorDisplayControl() const { return selectorDisplay; }
    TextDisplay* nameDisplay(int pad) const;
    CSplashScreen* logoAreaControl() const { return logoArea; }
    ValuePopup* valuePopup() const { return popup; }
    // The controls redrawn after the popup of the knob with this tag closes; -1 past the end.
    const int* popupNeighboursOf(int knobTag) const;
    bool isEditorBusy() const { return editorBusy.load() != 0; }
    // The pad the top section edits.
    int selectedPad() const { return selectedPadIndex.load(); }
    // How many idles have returned; a test's stand-in dialog waits for them.
    long idleCount() const { return idlesDone.load(); }
    CBitmap* bitmap(int id) const;

private:
    // Counts a call from outside the window thread while it runs, so close can wait for it.
    class OutsideCall;
    // close's wait, after the window was marked closed: until every call from another thread
    // that saw it open (setParameter, setPadLight, a kit load's refreshes) has left the
    // controls. Those calls only store values and mark controls, a few microseconds, so it
    // yields the processor rather than sleeping; no lock is held meanwhile, so none of them
    // can be waiting for close.
    void waitForOutsideCalls();

    void buildPanel();
    CControl* makeControl(const ControlSpec& spec);
    void fillPopupNeighbours();

    // What the open file dialog is for.
    enum class DialogPurpose { None, PadSample, KitLoad, KitSave };
    void startDialog(DialogPurpose purpose, int pad);
    // Acts on a dialog's outcome once it has one; nothing while it runs.
    void finishDialog(FileDialog::State outcome);
    // The host marks its session modified: the kit changed other than by a parameter write.
    void tellHostKitChanged();

    // Pad p as selected, by a plain (not automated) Selector write.
    void selectPad(int pad);
    // Writes the control's value through setParameterAutomated when it differs from the
    // parameter; true when it did.
    bool writeIfChanged(int index, float value, CControl* control, CDrawContext* context);
    void muteInterlock(int pad);
    void soloInterlock(int pad);
    bool buttonOn(const CMovieButton* button) const;
    int countSolos() const;

    // The selected pad's values on the lights and the top section; with the texts and the
    // knobs' pad binding too when called on the window thread, else those at the next idle.
    void showSelection(int pad);
    void showSelectionTexts(int pad);
    void showAllNames();
    bool onWindowThread() const;
    float parameter(int index) const;

    SoundEngine* engine;

    // Top section: one control per kind 0..21 and per global, plus the selector display.
    CControl* kindControls[TOP_KIND_COUNT] = {};
    ValueKnob* selectorKnob = nullptr;
    TextDisplay* selectorDisplay = nullptr;
    ValueKnob* voiceCount = nullptr;
    ValueKnob* masterVolume = nullptr;
    CHorizontalSwitch* globalSwitch = nullptr;

    CMovieBitmap* lights[PAD_COUNT] = {};
    ValueKnob* levelKnobs[PAD_COUNT] = {};
    ValueKnob* panKnobs[PAD_COUNT] = {};
    CKickButton* padButtons[PAD_COUNT] = {};
    CKickButton* loadButtons[PAD_COUNT] = {};
    CKickButton* clearButtons[PAD_COUNT] = {};
    CMovieButton* muteButtons[PAD_COUNT] = {};
    CMovieButton* soloButtons[PAD_COUNT] = {};
    TextDisplay* nameDisplays[PAD_COUNT] = {};

    char padNames[PAD_COUNT][PAD_NAME_SIZE] = {};

    CSplashScreen* logoArea = nullptr;
    ValuePopup* popup = nullptr;
    CKickButton* kitLoadButton = nullptr;
    CKickButton* kitSaveButton = nullptr;

    CBitmap* bitmaps[EDITOR_BITMAP_COUNT] = {};
    int popupNeighbours[TAG_COUNT][POPUP_NEIGHBOUR_MAX] = {};
    // The parameter each top-section gesture began on, so its end names the same one even if
    // the selection moved meanwhile; -1 when none is under way.
    int gestureParameter[TOP_KIND_COUNT] = {};

    std::atomic<int> selectedPadIndex{0};
    // 1 while a file command runs: a second one does not start meanwhile.
    std::atomic<std::uint8_t> editorBusy{0};
    FileDialog dialog;
    DialogPurpose dialogPurpose = DialogPurpose::None;
    int dialogPad = 0;
    bool noDialogProgramTold = false;
    // A kit change waits for the end of idle to be told, outside the toolkit's event handling.
    bool kitChanged = false;
    bool inIdle = false;
    std::atomic<long> idlesDone{0};

    std::atomic<bool> windowOpen{false};
    std::atomic<int> outsideCalls{0};
    std::thread::id windowThread;
    // Work handed to the next idle by calls from other threads.
    std::atomic<bool> selectionTextsPending{false};
    std::atomic<bool> namesPending{false};
};

} // namespace orvik
