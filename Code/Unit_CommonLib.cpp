/*
 * Puts the dialogs, system actions and prober passed in, along with the engine's profile store,
 * folder check and duplicate removal, behind calls that take and return Qt strings. Each profile
 * read opens a new store on the Config folder and the named file, and text crosses between Qt and
 * engine strings through ToEngineText and FromEngineText. The constructor's arguments are held by
 * reference, so they must outlive this object.
 */
#include "Unit_CommonLib.h"

#include "AppFunc.h"
#include "CustomProfiles.h"
#include "FileAdder.h"
#include "Folders.h"
#include "Globals.h"
#include "QtText.h"
#include "SourceRows.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace {

// Passed unchanged to the dialogs' OpenFiles as its filter.
const QString SourceFileFilter =
    "Supported Files|*.rm;*.rmvb;*.ra;*.rv;|RM Files (*.rm)|*.rm|RMVB Files (*.rmvb)|*.rmvb|"
    "RealAudio Files (*.ra)|*.ra";

} // namespace

TCommonLib::TCommonLib(const TAppFolders& Folders, IUserDialogs& Dialogs, ISystemActions& System,
                       const IDurationProber& Prober)
    : Folders(Folders), Dialogs(Dialogs), System(System), Prober(Prober) {}

bool TCommonLib::ShowMessageBox(const QString& Text, int Kind) const {
    // Kinds outside 0..3 return before the cast, so only those four values reach TMessageKind.
    if (Kind < 0 || Kind > 3)
        return false;
    Dialogs.ShowMessage(Text, static_cast<TMessageKind>(Kind));
    return true;
}

QStringList TCommonLib::GetCustomProfileNames(const QString& FileName) const {
    QStringList Names;
    for (const std::string& Name :
         TCustomProfileStore(ConfigFolder(), ToEngineText(FileName)).Names())
        Names << FromEngineText(Name);
    return Names;
}

QString TCommonLib::ReadCustomProfile(const QString& FileName, const QString& ProfileName) const {
    return FromEngineText(TCustomProfileStore(ConfigFolder(), ToEngineText(FileName))
                              .Value(ToEngineText(ProfileName)));
}

QString TCommonLib::SelectOutputFolder(const QString& CurrentFolder) const {
    QString Chosen;
    // Chosen starts empty, so the browser is given an empty start folder.
    if (BrowseForFolder("Please select output folder:", Chosen)) {
        switch (CheckOutputFolder(ToEngineText(Chosen))) {
        case TFolderCheck::Accepted:
            return Chosen;
        case TFolderCheck::ReadOnly:
            ShowMessageBox("This is a read-only path.", 1);
            break;
        case TFolderCheck::Missing:
            ShowMessageBox("The path is invalid.", 1);
            break;
        }
    }
    // Reached after a cancel or a rejected folder: the current folder is created when missing and
    // is kept.
    MakeFolder(ToEngineText(CurrentFolder));
    return CurrentFolder;
}

bool TCommonLib::BrowseForFolder(const QString& Title, QString& Selected) const {
    // A start folder that does not exist is replaced by an empty one; on cancel, Selected is left
    // unchanged.
    const QString Start = QDir(Selected).exists() ? Selected : QString();
    const std::optional<QString> Chosen = Dialogs.BrowseFolder(Title, Start);
    if (Chosen)
        Selected = *Chosen;
    return Chosen.has_value();
}

QStringList TCommonLib::RunOpenDialog(bool RemoveDuplicates, const QString& InitialFolder) const {
    const QStringList Chosen = Dialogs.OpenFiles(InitialFolder, SourceFileFilter);
    if (!RemoveDuplicates)
        return Chosen;
    std::vector<std::string> Paths;
    for (const QString& Path : Chosen)
        Paths.push_back(ToEngineText(Path));
    QStringList Unique;
    // The paths go through engine strings because the engine's RemoveDuplicates works on them; ::
    // picks that free function over the bool parameter of the same name.
    for (const std::string& Path : ::RemoveDuplicates(Paths))
        Unique << FromEngineText(Path);
    return Unique;
}

void TCommonLib::AddSourceFiles(TSourceListView& List, const QStringList& Paths) const {
    TFileAdder(List, Prober, Dialogs).Add(Paths);
}

TProcessControl TCommonLib::ProcessControl() const {
    // Each pause runs a local event loop that a single-shot timer ends, e.g. 500 gives a wait of
    // half a second.
    return TProcessControl(System, *AppFunc, [](int Milliseconds) {
        QEventLoop Pause;
        QTimer::singleShot(Milliseconds, &Pause, &QEventLoop::quit);
        Pause.exec();
    });
}
