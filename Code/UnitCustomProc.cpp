/*
 * Connects the engine's profile and settings rules to the combos and boxes of the main window and
 * the Options dialog, which hold all the state. ReadOptions and PresetIndexes read the combos,
 * while SelectOption and the apply methods set them with signals blocked. The output summary label
 * is recomputed after each change, either through the currentIndexChanged connections made in
 * FillProfileControls or through scope guards that run when an apply returns. Custom profiles and
 * user settings are read and written through stores opened fresh on the Config folder for each
 * call. CreateBatch and the fill methods need the forms and CommonLib to exist first.
 */
#include "UnitCustomProc.h"

#include "AppFunc.h"
#include "CustomProfiles.h"
#include "Errors.h"
#include "FileFunc.h"
#include "Globals.h"
#include "OptionChoice.h"
#include "OutputSummary.h"
#include "QtText.h"
#include "SourceListView.h"
#include "Unit_CommonLib.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"
#include "Unit_Option.h"
#include "UserSettings.h"
#include "ui_Unit_Convert.h"
#include "ui_Unit_Option.h"

#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QSignalBlocker>

using namespace ConfigInfo;

namespace {

// The name of the file in the Config folder that CommonLib reads profile names and values from.
const QString ProfileFile = "UserProfileInfo.ini";

// A new store on each call, so every operation sees the Config folder as it is now; CommonLib must
// exist.
TCustomProfileStore ProfileStore() {
    return TCustomProfileStore(CommonLib->ConfigFolder());
}
TUserSettingsStore SettingsStore() {
    return TUserSettingsStore(CommonLib->ConfigFolder());
}

} // namespace

TCustomProc::~TCustomProc() = default;

// The host and the driver refer to each other: the driver is built on the host, and SetDriver
// hands it back before the host's timer or runner callbacks can dereference it. The progress
// window gets both, so its bars and Stop button can reach them.
void TCustomProc::CreateBatch() {
    Host = std::make_unique<TBatchHost>(*FrmMainForm, *frmConverting, *this, *CommonLib, *AppFunc,
                                        *SysFunc);
    Driver = std::make_unique<TBatchDriver>(*Host, Job);
    Host->SetDriver(*Driver);
    frmConverting->ShowBatch(*Driver, *Host);
}

void TCustomProc::FillOptionCombo(QComboBox* Combo, TTextList List) const {
    // With signals blocked, no index-change handler runs while the combo is only partly filled.
    const QSignalBlocker Quiet(Combo);
    for (const std::string_view Entry : EntriesOf(List))
        Combo->addItem(QString::fromUtf8(Entry.data(), static_cast<qsizetype>(Entry.size())));
    Combo->setCurrentIndex(DefaultIndexOf(List));
}

void TCustomProc::FillProfileCombo(QComboBox* Combo) const {
    const QSignalBlocker Quiet(Combo);
    // Only the first QualityCount entries are the built-in qualities; the custom names follow, so
    // any index of QualityCount or more is a custom profile (see ApplyProfile).
    for (const std::string_view Quality : EntriesOf(cstQualities).first(QualityCount))
        Combo->addItem(QString::fromUtf8(Quality.data(), static_cast<qsizetype>(Quality.size())));
    Combo->addItems(CommonLib->GetCustomProfileNames(ProfileFile));
    Combo->setCurrentIndex(DefaultIndexOf(cstQualities));
}

void TCustomProc::FillProfileControls() const {
    const auto& Main = *FrmMainForm->ui;
    const auto& Options = *frmOption->ui;
    FillOptionCombo(Main.cbbOutputFiletype, cstOutputFileTypes);
    FillProfileCombo(Main.cbbProfile);
    FillOptionCombo(Options.cbbAspectratio, cstAspectRatios);
    FillOptionCombo(Options.cbbVideoBitrate, cstVideoBitrates);
    FillOptionCombo(Options.cbbAudioBitrate, cstAudioBitrates);
    FillOptionCombo(Options.cbbAudioChannels, cstAudioChannels);
    FillOptionCombo(Options.cbbFramerate, cstFrameRates);
    FillOptionCombo(Options.cbbAudioSample, cstAudioSamples);
    FillOptionCombo(Options.cbbAudioVolumeGain, cstAudioVolumeGains);
    FillOptionCombo(Options.cbbVideoSize, cstVideoSizes);
    // The dialog's list is filled now as well, so that the main window's profile
    // entries always have their counterparts.
    ReloadCustomProfileList();
    LoadUserSettings();
    // The line of what the next conversion makes follows every choice it reads.
    for (QComboBox* Combo :
         {Main.cbbOutputFiletype, Options.cbbAspectratio, Options.cbbVideoBitrate,
          Options.cbbAudioBitrate, Options.cbbAudioChannels, Options.cbbFramerate,
          Options.cbbAudioSample, Options.cbbAudioVolumeGain, Options.cbbVideoSize,
          Options.cbbCustomProfile})
        QObject::connect(Combo, &QComboBox::currentIndexChanged, FrmMainForm,
                         [this] { ShowOutputSummary(); });
    // Runs once for the loaded state, since the blocked fills raised no signal.
    ShowOutputSummary();
}

void TCustomProc::ShowOutputSummary() const {
    const QComboBox* Custom = frmOption->ui->cbbCustomProfile;
    // Taken only for the note; with nothing selected, currentIndex is -1 and the item text is
    // empty.
    const std::string Name = ToEngineText(Custom->itemText(Custom->currentIndex()));
    TOptionSelection Next = ReadOptions();
    std::string ProfileNote;
    try {
        // An empty result leaves the options as the combos show them, with an empty note; a value
        // that cannot be read is caught below, and the options then stay as read.
        if (const auto Applied = WithCustomProfile(Next, ToEngineText(GetCustomProfileValue()))) {
            Next = *Applied;
            ProfileNote = "profile \"" + Name + "\"";
        }
    } catch (const EConvertError&) { // the conversion stops at it, too
        ProfileNote = "profile \"" + Name + "\" cannot be read";
    }
    const QString Line = FromEngineText(OutputSummary(Next, ProfileNote));
    QLabel* Shown = FrmMainForm->ui->lblOutputSummary;
    Shown->setText(Line);
    Shown->setToolTip(Line);
}

void TCustomProc::ApplyProfile() const {
    const int Profile = FrmMainForm->ui->cbbProfile->currentIndex();
    // An index below QualityCount is a built-in quality, combined with the output type into a
    // preset tuple. A higher one is a custom name: it is first selected in the Options dialog so
    // that ApplyCustomProfile reads that profile. For example, index QualityCount is the first
    // custom name.
    if (Profile >= QualityCount) {
        frmOption->SelectCustomProfile(FrmMainForm->ui->cbbProfile->itemText(Profile));
        ApplyCustomProfile();
        return;
    }
    ApplyPresetTuple(PresetTupleOf(FrmMainForm->ui->cbbOutputFiletype->currentIndex(), Profile));
}

void TCustomProc::ApplyPresetTuple(std::string_view Tuple) const {
    // The combos change without a signal.
    const auto Shown = qScopeGuard([this] { ShowOutputSummary(); });
    ::ApplyPresetTuple(Tuple,
                       [this](TPresetOption Option, int Index) { SelectOption(Option, Index); });
}

QString TCustomProc::GetCustomProfileValue() const {
    const QComboBox* Combo = frmOption->ui->cbbCustomProfile;
    // With no selection the value is empty and the file is not read.
    if (Combo->currentIndex() < 0)
        return QString();
    return CommonLib->ReadCustomProfile(ProfileFile, Combo->itemText(Combo->currentIndex()));
}

void TCustomProc::ApplyCustomProfile() const {
    // Also when a field stops it: the fields before it are applied.
    const auto Shown = qScopeGuard([this] { ShowOutputSummary(); });
    // Goes through SelectOption, so every combo changes silently and the guard does the single
    // refresh.
    ApplyCustomProfileValue(
        ToEngineText(GetCustomProfileValue()),
        [this](TPresetOption Option, int Index) { SelectOption(Option, Index); });
}

bool TCustomProc::StorableName(const QString& Name) const {
    // An empty problem text means the name is acceptable; any other text is shown as a warning
    // (kind 1).
    const std::string Problem = TCustomProfileStore::NameProblem(ToEngineText(Name));
    if (!Problem.empty())
        CommonLib->ShowMessageBox(FromEngineText(Problem), 1);
    return Problem.empty();
}

void TCustomProc::AddCustomProfile() const {
    const TCustomProfileStore Store = ProfileStore();
    // The store's proposed name becomes the input dialog's starting text.
    const QString Proposed = FromEngineText(Store.ProposeName());
    const std::optional<QString> Name =
        CommonLib->Dialogs.InputText("Plese input a name", Proposed);
    // Cancelling gives no name and stores nothing; a stored profile is the current indexes of the
    // six preset combos, turned into a tuple.
    if (Name && StorableName(*Name))
        Store.Store(ToEngineText(*Name), ProfileTuple(PresetIndexes()));
}

void TCustomProc::DeleteCustomProfile() const {
    const QComboBox* Combo = frmOption->ui->cbbCustomProfile;
    // An empty list has nothing to erase; the name erased is the combo's current text.
    if (Combo->count() > 0)
        ProfileStore().Erase(ToEngineText(Combo->currentText()));
}

void TCustomProc::SaveCustomProfile() const {
    const QString Name = frmOption->ui->cbbCustomProfile->currentText();
    // An empty name is skipped without a message; any other name is checked the same way Add
    // checks it.
    if (!Name.isEmpty() && StorableName(Name))
        ProfileStore().Store(ToEngineText(Name), ProfileTuple(PresetIndexes()));
}

void TCustomProc::ReloadCustomProfileList() const {
    QComboBox* Combo = frmOption->ui->cbbCustomProfile;
    const QSignalBlocker Quiet(Combo);
    const QString Shown = Combo->currentText();
    // Signals stay blocked from here on, so the emptied combo never triggers a summary with no
    // selection.
    Combo->clear();
    Combo->addItems(CommonLib->GetCustomProfileNames(ProfileFile));
    // Nothing is selected after the reload, and the earlier text is put back in the edit field, so
    // the name stays visible.
    Combo->setCurrentIndex(-1);
    Combo->setEditText(Shown);
    ShowOutputSummary(); // a saved profile's settings may have changed
}

void TCustomProc::LoadUserSettings() const {
    auto& Main = *FrmMainForm->ui;
    TUserSettings Defaults;
    // The folder now in the edit box is handed to Load as its default.
    Defaults.OutputFolder = ToEngineText(Main.edtOutputFolder->text());
    const TUserSettings Settings = SettingsStore().Load(Defaults);
    Main.chkShowOutputDirectory->setChecked(Settings.ShowOutputDirectory);
    Main.chkShutdown->setChecked(Settings.Shutdown);
    Main.edtOutputFolder->setText(FromEngineText(Settings.OutputFolder));
    QComboBox* TagText = frmOption->ui->cbbTagText;
    // findData gives -1 for an encoding that is not in the list, and max turns that into the first
    // entry.
    TagText->setCurrentIndex(std::max(0, TagText->findData(FromEngineText(Settings.TagEncoding))));
}

void TCustomProc::SaveUserSettings() const {
    const auto& Main = *FrmMainForm->ui;
    // The braced list fills TUserSettings in its declared field order: output-directory check,
    // shutdown check, output folder, then tag encoding.
    SettingsStore().Save({Main.chkShowOutputDirectory->isChecked(), Main.chkShutdown->isChecked(),
                          ToEngineText(Main.edtOutputFolder->text()),
                          ToEngineText(frmOption->ui->cbbTagText->currentData().toString())});
}

QString TCustomProc::ReadInitDir() const {
    // The home folder with a trailing slash is the fallback handed to the store.
    return FromEngineText(SettingsStore().ReadInitDir(ToEngineText(QDir::homePath() + "/")));
}

void TCustomProc::SaveInitDir(const QString& PickedFile) const {
    // Only the folder of the picked file is kept.
    SettingsStore().SaveInitDir(TFileFunc().FileFolder(ToEngineText(PickedFile)));
}

QComboBox* TCustomProc::ComboOf(TPresetOption Option) const {
    const auto& Options = *frmOption->ui;
    switch (Option) {
    case TPresetOption::VideoSize:
        return Options.cbbVideoSize;
    case TPresetOption::Framerate:
        return Options.cbbFramerate;
    case TPresetOption::VideoBitrate:
        return Options.cbbVideoBitrate;
    case TPresetOption::AudioBitrate:
        return Options.cbbAudioBitrate;
    case TPresetOption::AudioChannels:
        return Options.cbbAudioChannels;
    case TPresetOption::AudioSample:
        // AudioSample, and any value not listed above, falls through to the audio sample combo.
        break;
    }
    return Options.cbbAudioSample;
}

void TCustomProc::SelectOption(TPresetOption Option, int Index) const {
    QComboBox* Combo = ComboOf(Option);
    const QSignalBlocker Quiet(Combo);
    // An index outside 0..count-1 clears the selection (-1) instead of keeping the old one.
    Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? Index : -1);
}

std::array<int, PresetOptionCount> TCustomProc::PresetIndexes() const {
    // The loop casts 0..PresetOptionCount-1 to TPresetOption, so the slots follow the enum's
    // numeric order; -1 marks an option with nothing selected.
    std::array<int, PresetOptionCount> Indexes{};
    for (int Option = 0; Option < PresetOptionCount; ++Option)
        Indexes[static_cast<size_t>(Option)] =
            ComboOf(static_cast<TPresetOption>(Option))->currentIndex();
    return Indexes;
}

TOptionSelection TCustomProc::ReadOptions() const {
    const auto& Options = *frmOption->ui;
    // Most options are taken from the text shown; the output type is an index, and the tag
    // encoding is the item's data, not its text.
    const auto Text = [](const QComboBox* Combo) { return ToEngineText(Combo->currentText()); };
    TOptionSelection Selection;
    Selection.OutputType = FrmMainForm->ui->cbbOutputFiletype->currentIndex();
    Selection.VideoSize = Text(Options.cbbVideoSize);
    Selection.VideoBitrate = Text(Options.cbbVideoBitrate);
    Selection.Framerate = Text(Options.cbbFramerate);
    Selection.Aspectratio = Text(Options.cbbAspectratio);
    Selection.AudioBitrate = Text(Options.cbbAudioBitrate);
    Selection.AudioSample = Text(Options.cbbAudioSample);
    Selection.AudioChannels = Text(Options.cbbAudioChannels);
    Selection.AudioVolumeGain = Text(Options.cbbAudioVolumeGain);
    Selection.TagEncoding = ToEngineText(Options.cbbTagText->currentData().toString());
    return Selection;
}

TConvertInputs TCustomProc::RequestOf(const TSourceRow& Row) const {
    // The custom profile is applied to the visible combos first, so that the options read
    // afterwards include it.
    ApplyCustomProfile();
    return {Row, ReadOptions(), ToEngineText(FrmMainForm->ui->edtOutputFolder->text())};
}
