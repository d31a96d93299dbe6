/*
 * Holds the wording of the installer, download, error and crash report screens as a constant table
 * whose row number is the text id. A lookup picks a row by id and then one of three columns by
 * language; the tests expect French and German only for code page class 1 and English otherwise.
 * ROWS is the single table, and it reuses OK and NAME_UPPER where several cells give the same
 * string. The texts are string literals, so their pointers stay valid for the whole run and nobody
 * frees them.
 */
#pragma once
// The embedded start-up texts: English, French and German, UTF-8. Every
// column has the same placeholders in the same order. Rows 38 and 39 (the
// web site and the support page) are settings and hold no text here.
// Included once, by Const.cpp.

namespace ConstText {

// One text id in its three languages. The members are filled by position, so a row lists English,
// French and German in that order. Adjacent string literals join, which is how long texts span
// several source lines, with the space between two words kept inside one of the pieces. A
// forgotten comma between two literal columns therefore still compiles: it glues two languages
// into one text and leaves german null. The columns carry no lengths, so a text ends at its first
// zero byte.
struct Row {
    // The column used when no translation applies, such as for German under code page class 6, so
    // it needs a text in each row other than 38 and 39. The crash dialog test compares its texts
    // word for word with ERROR_CRASH_DIALOG_DEFAULT_TEXTS, so a change there has to be made in
    // both places. Plurals are separate ids: row 22 fits a count of 1 and row 23 the others. In
    // row 10, %S is the printf form for a wide string, although the text around it is narrow.
    const char* english;
    // Accented letters take more than one byte in UTF-8: "Téléchargement" has 14 letters in 16
    // bytes, so buffers must be sized in bytes. Punctuation may differ from English as long as the
    // placeholders do not. Row 17 uses a decimal comma, so the arguments 1, 5 and 300 give
    // "Téléchargement de 1,5 Mo (300 Ko/sec)" where English gives "Downloading 1.5MB (300KB/sec)".
    const char* french;
    // Row 35 is a path and not a wording: it names the program folder of older German Windows
    // systems, and the doubled backslash is one character in the string. Row 44 quotes the button
    // name with „ and “, since a plain double quote would end the literal unless escaped; each of
    // these marks takes three bytes in UTF-8. The literals have no u8 prefix, so the compiler has
    // to read this file as UTF-8 and also emit its strings as UTF-8.
    const char* german;
};

// Shared by rows 13, 33 and 55 in each language. One pointer serves all nine cells, and the tests
// compare the addresses of rows 13 and 33, not only their characters. C++ does not promise that
// equal literals share one address, so typing the text straight into a row could break that check.
// Being constexpr, the pointer can be used in the constant initialiser of ROWS.
inline constexpr const char* OK = "OK";
// The French and German form of the name in rows 27 and 52, where English has "Velgrimmar". In the
// longer texts the capitals are typed into each literal, because the compiler joins adjacent
// literals but cannot join a pointer constant to them. Changing the name therefore means editing
// those texts as well as this constant.
inline constexpr const char* NAME_UPPER = "VELGRIMMAR";

inline constexpr Row ROWS[] = {
    // 0
    {"Velgrimmar is currently installed at this location:",
     "VELGRIMMAR est actuellement installé à cet emplacement :",
     "VELGRIMMAR ist derzeit an diesem Ort installiert:"},
    {"What would you like to do?", "Que souhaitez-vous faire ?", "Was möchten Sie tun?"},
    {"Internet Cafe Setup", "Installation pour cybercafé", "Einrichtung für Internetcafés"},
    {"> Run Velgrimmar from its current location", "> Lancer VELGRIMMAR depuis son emplacement actuel",
     "> VELGRIMMAR von seinem aktuellen Ort starten"},
    {"> Reinstall Velgrimmar to its current location", "> Réinstaller VELGRIMMAR à son emplacement actuel",
     "> VELGRIMMAR an seinem aktuellen Ort neu installieren"},
    {"> Uninstall Velgrimmar", "> Désinstaller VELGRIMMAR", "> VELGRIMMAR deinstallieren"},
    {"> Patch Velgrimmar", "> Mettre à jour VELGRIMMAR", "> VELGRIMMAR aktualisieren"},
    {"Repairing data archive...", "Réparation de l'archive de données...", "Datenarchiv wird repariert..."},
    {"Unable To Connect\n\nVelgrimmar is unable to connect to the Holbrake network. Please verify that your "
     "Internet connection is working, or try again in a few minutes.",
     "Connexion impossible\n\nVELGRIMMAR ne parvient pas à se connecter au réseau Holbrake. Veuillez vérifier "
     "que votre connexion Internet fonctionne, ou réessayez dans quelques minutes.",
     "Verbindung nicht möglich\n\nVELGRIMMAR kann keine Verbindung zum Holbrake-Netzwerk herstellen. Bitte "
     "prüfen Sie, ob Ihre Internetverbindung funktioniert, oder versuchen Sie es in einigen Minuten erneut."},
    {"Unable To Install\n\nThe installer could not write Velgrimmar to the specified directory. Please check that "
     "you have administrative access, that you have permission to install programs in the specified directory, "
     "and that there is sufficient space available on the drive.",
     "Installation impossible\n\nLe programme d'installation n'a pas pu écrire VELGRIMMAR dans le dossier "
     "indiqué. Veuillez vérifier que vous disposez des droits d'administrateur, que vous avez l'autorisation "
     "d'installer des programmes dans ce dossier et que le lecteur dispose de suffisamment d'espace libre.",
     "Installation nicht möglich\n\nDas Installationsprogramm konnte VELGRIMMAR nicht in das angegebene "
     "Verzeichnis schreiben. Bitte prüfen Sie, ob Sie Administratorrechte besitzen, ob Sie Programme in diesem "
     "Verzeichnis installieren dürfen und ob auf dem Laufwerk genügend Speicherplatz frei ist."},
    // 10
    {"Unable To Open Archive File\n\nVelgrimmar is unable to access its archive file %S. Please verify that this "
     "file is accessible and writeable, and that no other program is currently using it.",
     "Impossible d'ouvrir le fichier d'archive\n\nVELGRIMMAR ne peut pas accéder à son fichier d'archive %S. "
     "Veuillez vérifier que ce fichier est accessible en lecture et en écriture et qu'aucun autre programme ne "
     "l'utilise actuellement.",
     "Archivdatei kann nicht geöffnet werden\n\nVELGRIMMAR kann nicht auf seine Archivdatei %S zugreifen. Bitte "
     "prüfen Sie, ob die Datei zugänglich und beschreibbar ist und ob kein anderes Programm sie gerade "
     "verwendet."},
    {"Already Running\n\nVelgrimmar is unable to start because another copy is already running on this computer, "
     "or because the application has insufficient rights to successfully detect whether another copy is already "
     "running on this computer.",
     "Déjà en cours d'exécution\n\nVELGRIMMAR ne peut pas démarrer, car une autre copie est déjà en cours "
     "d'exécution sur cet ordinateur, ou parce que l'application n'a pas les droits nécessaires pour vérifier si "
     "une autre copie est déjà en cours d'exécution sur cet ordinateur.",
     "Wird bereits ausgeführt\n\nVELGRIMMAR kann nicht gestartet werden, weil auf diesem Computer bereits eine "
     "andere Kopie läuft oder weil die Anwendung nicht die nötigen Rechte hat, um festzustellen, ob auf diesem "
     "Computer bereits eine andere Kopie läuft."},
    {"Change...", "Modifier...", "Ändern..."},
    {OK, OK, OK},
    {"Connecting to Holbrake", "Connexion à Holbrake", "Verbindung zu Holbrake"},
    {"Connecting to Holbrake...", "Connexion à Holbrake...", "Verbindung zu Holbrake wird hergestellt..."},
    {"Downloading...", "Téléchargement...", "Wird heruntergeladen..."},
    {"Downloading %u.%uMB (%uKB/sec)", "Téléchargement de %u,%u Mo (%u Ko/sec)",
     "Lade %u.%u MB herunter (%u KB/Sek.)"},
    {"Downloading %uKB (%uKB/sec)", "Téléchargement de %u Ko (%u Ko/sec)", "Lade %u KB herunter (%u KB/Sek.)"},
    {"Decompressing", "Décompression", "Wird entpackt"},
    // 20
    {"Loading", "Chargement", "Wird geladen"},
    {"Download failed!", "Échec du téléchargement !", "Download fehlgeschlagen!"},
    {"%u file remaining", "%u fichier restant", "%u Datei verbleibend"},
    {"%u files remaining", "%u fichiers restants", "%u Dateien verbleibend"},
    {"Installing data archive...", "Installation de l'archive de données...", "Datenarchiv wird installiert..."},
    {"Please insert disc %u.", "Veuillez insérer le disque %u.", "Bitte legen Sie Disc %u ein."},
    {"Disable virus scanner if you experience installation issues.",
     "Désactivez votre antivirus si vous rencontrez des problèmes lors de l'installation.",
     "Deaktivieren Sie Ihren Virenscanner, falls bei der Installation Probleme auftreten."},
    {"Velgrimmar", NAME_UPPER, NAME_UPPER},
    {"&Location", "&Emplacement", "&Speicherort"},
    {"&Folders", "&Dossiers", "&Ordner"},
    // 30
    {"Select installation folder", "Sélectionnez le dossier d'installation", "Installationsordner auswählen"},
    {"Invalid folder name", "Nom de dossier non valide", "Ungültiger Ordnername"},
    {"Error: unable to create folder.", "Erreur : impossible de créer le dossier.",
     "Fehler: Ordner kann nicht erstellt werden."},
    {OK, OK, OK},
    {"Cancel", "Annuler", "Abbrechen"},
    {"C:\\Program Files", "C:\\Program Files", "C:\\Programme"},
    {"Velgrimmar Web Site", "Site Web de VELGRIMMAR", "VELGRIMMAR-Website"},
    {"Velgrimmar Support Web Site", "Site Web d'assistance de VELGRIMMAR", "VELGRIMMAR-Support-Website"},
    {nullptr, nullptr, nullptr},  // the web site: a setting
    {nullptr, nullptr, nullptr},  // the support page: a setting
    // 40
    {"The location you've chosen to install Velgrimmar is on a disk that doesn't have enough free space.\n"
     "    Required:  2000 MB\n    Available: %u MB\n\nPlease choose an alternate location or free additional disk "
     "space to proceed with installation.",
     "L'emplacement choisi pour installer VELGRIMMAR se trouve sur un disque qui ne dispose pas de suffisamment "
     "d'espace libre.\n    Requis :     2000 Mo\n    Disponible : %u Mo\n\nVeuillez choisir un autre emplacement "
     "ou libérer de l'espace disque pour poursuivre l'installation.",
     "Der für die Installation von VELGRIMMAR gewählte Ort liegt auf einem Datenträger ohne genügend freien "
     "Speicherplatz.\n    Benötigt:  2000 MB\n    Verfügbar: %u MB\n\nBitte wählen Sie einen anderen Ort oder "
     "geben Sie Speicherplatz frei, um die Installation fortzusetzen."},
    {"Uninstall Successful", "Désinstallation réussie", "Deinstallation erfolgreich"},
    {"&Send report to Holbrake", "&Envoyer le rapport à Holbrake", "Bericht an Holbrake &senden"},
    {"Don't send", "Ne pas envoyer", "Nicht senden"},
    {"A serious error has occurred that prevents the program from continuing to run; however, your help can help "
     "prevent this error from occurring in the future by reporting the error to Holbrake. Please press the send "
     "button to report this error.",
     "Une erreur grave empêche le programme de continuer à fonctionner. Vous pouvez cependant nous aider à "
     "éviter qu'elle ne se reproduise en la signalant à Holbrake. Veuillez cliquer sur le bouton d'envoi pour "
     "signaler cette erreur.",
     "Ein schwerer Fehler verhindert, dass das Programm weiterläuft. Sie können jedoch helfen, diesen Fehler "
     "künftig zu vermeiden, indem Sie ihn an Holbrake melden. Bitte klicken Sie auf die Schaltfläche „Senden“, "
     "um den Fehler zu melden."},
    {"Your assistance in tracking this error is greatly appreciated, and your email address will not be used for "
     "any purpose other than in relation to this error report.",
     "Nous vous remercions de nous aider à analyser cette erreur. Votre adresse e-mail ne sera utilisée que dans "
     "le cadre de ce rapport d'erreur.",
     "Vielen Dank für Ihre Hilfe bei der Suche nach diesem Fehler. Ihre E-Mail-Adresse wird ausschließlich im "
     "Zusammenhang mit diesem Fehlerbericht verwendet."},
    {"&Please enter any notes you think might be helpful to solving this problem.",
     "&Veuillez saisir toute remarque susceptible d'aider à résoudre ce problème.",
     "&Bitte geben Sie Hinweise ein, die zur Lösung dieses Problems beitragen könnten."},
    {"&Include email reply address", "&Joindre une adresse e-mail de réponse", "&E-Mail-Adresse für Antwort angeben"},
    {"Your error log has been sent to Holbrake. Your help is appreciated!",
     "Votre journal d'erreurs a été envoyé à Holbrake. Merci de votre aide !",
     "Ihr Fehlerprotokoll wurde an Holbrake gesendet. Vielen Dank für Ihre Hilfe!"},
    {"An error prevented your email from being sent to Holbrake!",
     "Une erreur a empêché l'envoi de votre e-mail à Holbrake !",
     "Ein Fehler hat das Senden Ihrer E-Mail an Holbrake verhindert!"},
    // 50
    {"Cancel send:%u", "Annuler l'envoi : %u", "Senden abbrechen: %u"},
    {"Sho&w details >>", "&Afficher les détails >>", "&Details anzeigen >>"},
    {"Velgrimmar", NAME_UPPER, NAME_UPPER},
    {"Yes", "Oui", "Ja"},
    {"No", "Non", "Nein"},
    {OK, OK, OK},
    {"Do you want to continue?", "Voulez-vous continuer ?", "Möchten Sie fortfahren?"},
    {"Velgrimmar has detected that your System's Video Card is an unsupported hardware device. Please be certain "
     "that your Video Card meets the minimum system requirements to play Velgrimmar as intended.",
     "VELGRIMMAR a détecté que la carte graphique de votre système n'est pas prise en charge. Veuillez vous "
     "assurer que votre carte graphique répond à la configuration minimale requise pour jouer à VELGRIMMAR dans "
     "de bonnes conditions.",
     "VELGRIMMAR hat festgestellt, dass die Grafikkarte Ihres Systems nicht unterstützt wird. Bitte stellen Sie "
     "sicher, dass Ihre Grafikkarte die Mindestanforderungen erfüllt, um VELGRIMMAR wie vorgesehen zu spielen."},
    {"Velgrimmar has encountered an unrecoverable graphics driver error and must terminate.\n\nClicking on the URL "
     "below will open a web page with more information.",
     "VELGRIMMAR a rencontré une erreur irrécupérable du pilote graphique et doit s'arrêter.\n\nCliquez sur "
     "l'adresse ci-dessous pour ouvrir une page Web contenant plus d'informations.",
     "VELGRIMMAR ist auf einen nicht behebbaren Fehler des Grafiktreibers gestoßen und muss beendet werden.\n\n"
     "Ein Klick auf die Adresse unten öffnet eine Webseite mit weiteren Informationen."},
    {"Unable to initialize 3D output. Please verify that you have installed DirectX 8 and an updated video "
     "driver.\n\nClick the URL below to open a web page with more information.",
     "Impossible d'initialiser l'affichage 3D. Veuillez vérifier que DirectX 8 et un pilote graphique à jour "
     "sont installés.\n\nCliquez sur l'adresse ci-dessous pour ouvrir une page Web contenant plus "
     "d'informations.",
     "3D-Ausgabe kann nicht initialisiert werden. Bitte prüfen Sie, ob DirectX 8 und ein aktueller "
     "Grafiktreiber installiert sind.\n\nKlicken Sie auf die Adresse unten, um eine Webseite mit weiteren "
     "Informationen zu öffnen."},
    // 60
    {"Unable to revert to previous video settings. Please verify that you have installed DirectX 8 and an "
     "updated video driver.\n\nClick the URL below to open a web page with more information.",
     "Impossible de rétablir les paramètres vidéo précédents. Veuillez vérifier que DirectX 8 et un pilote "
     "graphique à jour sont installés.\n\nCliquez sur l'adresse ci-dessous pour ouvrir une page Web contenant "
     "plus d'informations.",
     "Die vorherigen Grafikeinstellungen können nicht wiederhergestellt werden. Bitte prüfen Sie, ob DirectX 8 "
     "und ein aktueller Grafiktreiber installiert sind.\n\nKlicken Sie auf die Adresse unten, um eine Webseite "
     "mit weiteren Informationen zu öffnen."},
};

}  // namespace ConstText
