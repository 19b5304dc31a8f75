# Every text the plug-in shows, with its translations: the one table that
# generate.py turns into the translation files in resources/.
#
# Each entry: source text, comment (None when the source alone is unique), then one line per
# language: "<code> <translation>". French lines use plain blanks before ; : ! ? and %; the
# generator turns them into no-break spaces. "%1" (and the framework's "FLNM") are
# placeholders that every translation keeps.

# The plug-in window.
EDITOR = [
("Open...", None, """
ca Obre...
cs Otevřít...
da Åbn...
de Öffnen...
es Abrir...
fr Ouvrir...
it Apri...
ja 開く...
ko 열기...
nl Openen...
pl Otwórz...
pt Abrir...
ru Открыть...
sr Отвори...
zh 打开...
"""),
("Open a soundfont (sf2, sf3, sfz or dls), which can also be dropped on the window", None, """
ca Obre un soundfont (sf2, sf3, sfz o dls); també el pots deixar anar sobre la finestra
cs Otevřít soundfont (sf2, sf3, sfz nebo dls); lze jej také přetáhnout do okna
da Åbn en soundfont (sf2, sf3, sfz eller dls); den kan også trækkes ind i vinduet
de Soundfont öffnen (sf2, sf3, sfz oder dls); er kann auch ins Fenster gezogen werden
es Abrir un soundfont (sf2, sf3, sfz o dls); también se puede arrastrar a la ventana
fr Ouvrir une soundfont (sf2, sf3, sfz ou dls) ; on peut aussi la déposer sur la fenêtre
it Apri un soundfont (sf2, sf3, sfz o dls); si può anche trascinare sulla finestra
ja サウンドフォント（sf2、sf3、sfz、dls）を開きます。ウィンドウにドロップして開くこともできます
ko 사운드폰트(sf2, sf3, sfz, dls)를 엽니다. 창에 끌어다 놓아도 됩니다
nl Een soundfont openen (sf2, sf3, sfz of dls); je kunt hem ook naar het venster slepen
pl Otwórz soundfont (sf2, sf3, sfz lub dls); można go też upuścić na okno
pt Abrir um soundfont (sf2, sf3, sfz ou dls); também é possível arrastá-lo para a janela
ru Открыть саундфонт (sf2, sf3, sfz или dls); его также можно перетащить в окно
sr Отвори саундфонт (sf2, sf3, sfz или dls); може се и превући у прозор
zh 打开音色库（sf2、sf3、sfz 或 dls），也可以直接拖放到窗口中
"""),
("Recent soundfonts", None, """
ca Soundfonts recents
cs Nedávné soundfonty
da Seneste soundfonts
de Zuletzt geöffnete Soundfonts
es Soundfonts recientes
fr Soundfonts récentes
it Soundfont recenti
ja 最近使ったサウンドフォント
ko 최근 사운드폰트
nl Recente soundfonts
pl Ostatnie soundfonty
pt Soundfonts recentes
ru Недавние саундфонты
sr Недавни саундфонтови
zh 最近的音色库
"""),
("One preset", None, """
ca Un preset
cs Jeden preset
da Enkelt preset
de Ein Preset
es Un preset
fr Un preset
it Un preset
ja 単一プリセット
ko 단일 프리셋
nl Eén preset
pl Jeden preset
pt Um preset
ru Один пресет
sr Један пресет
zh 单一预设
"""),
("The same preset is played on all MIDI channels", None, """
ca El mateix preset sona a tots els canals MIDI
cs Stejný preset hraje na všech kanálech MIDI
da Samme preset spilles på alle MIDI-kanaler
de Auf allen MIDI-Kanälen wird dasselbe Preset gespielt
es Se toca el mismo preset en todos los canales MIDI
fr Le même preset est joué sur tous les canaux MIDI
it Lo stesso preset viene suonato su tutti i canali MIDI
ja すべてのMIDIチャンネルで同じプリセットを演奏します
ko 모든 MIDI 채널에서 같은 프리셋을 연주합니다
nl Op alle MIDI-kanalen wordt dezelfde preset gespeeld
pl Ten sam preset gra na wszystkich kanałach MIDI
pt O mesmo preset é tocado em todos os canais MIDI
ru Один и тот же пресет звучит на всех MIDI-каналах
sr Исти пресет свира на свим MIDI каналима
zh 所有 MIDI 通道演奏同一个预设
"""),
("16 channels", None, """
ca 16 canals
cs 16 kanálů
da 16 kanaler
de 16 Kanäle
es 16 canales
fr 16 canaux
it 16 canali
ja 16チャンネル
ko 16채널
nl 16 kanalen
pl 16 kanałów
pt 16 canais
ru 16 каналов
sr 16 канала
zh 16 通道
"""),
("Each MIDI channel plays its preset, or the one chosen by its program changes (General MIDI)", None, """
ca Cada canal MIDI toca el seu preset, o el que triïn els seus canvis de programa (General MIDI)
cs Každý kanál MIDI hraje svůj preset, nebo ten, který zvolí jeho změny programu (General MIDI)
da Hver MIDI-kanal spiller sin preset eller den, som kanalens programskift vælger (General MIDI)
de Jeder MIDI-Kanal spielt sein Preset oder das von seinen Programmwechseln gewählte (General MIDI)
es Cada canal MIDI toca su preset, o el que elijan sus cambios de programa (General MIDI)
fr Chaque canal MIDI joue son preset, ou celui choisi par ses changements de programme (General MIDI)
it Ogni canale MIDI suona il suo preset, o quello scelto dai suoi cambi di programma (General MIDI)
ja 各MIDIチャンネルが自分のプリセット、またはプログラムチェンジで選ばれたプリセットを演奏します（General MIDI）
ko 각 MIDI 채널이 자체 프리셋이나 프로그램 체인지로 선택된 프리셋을 연주합니다(General MIDI)
nl Elk MIDI-kanaal speelt zijn eigen preset, of de preset die zijn programmawijzigingen kiezen (General MIDI)
pl Każdy kanał MIDI gra swój preset albo ten wybrany przez komunikaty zmiany programu (General MIDI)
pt Cada canal MIDI toca seu preset, ou aquele escolhido por suas mudanças de programa (General MIDI)
ru Каждый MIDI-канал играет свой пресет или тот, что выбран его сообщениями смены программы (General MIDI)
sr Сваки MIDI канал свира свој пресет или онај који изаберу његове промене програма (General MIDI)
zh 每个 MIDI 通道演奏各自的预设，或由其程序变更选择的预设（General MIDI）
"""),
("The same preset is played by an MPE controller: each note has its own pitch bend, pressure and timbre (lower zone of 15 channels, or the zones given by the controller)", None, """
ca Un controlador MPE toca el mateix preset: cada nota té el seu propi pitch bend, pressió i timbre (zona inferior de 15 canals, o les zones que indiqui el controlador)
cs Stejný preset hraje kontrolér MPE: každá nota má vlastní pitch bend, přítlak a barvu zvuku (dolní zóna s 15 kanály, nebo zóny určené kontrolérem)
da Samme preset spilles af en MPE-controller: hver tone har sin egen pitchbend, tryk og klangfarve (nedre zone med 15 kanaler eller de zoner, controlleren angiver)
de Dasselbe Preset wird von einem MPE-Controller gespielt: Jede Note hat ihr eigenes Pitchbend, ihren eigenen Druck und ihre eigene Klangfarbe (untere Zone mit 15 Kanälen oder die vom Controller vorgegebenen Zonen)
es Un controlador MPE toca el mismo preset: cada nota tiene su propio pitch bend, presión y timbre (zona inferior de 15 canales, o las zonas que indique el controlador)
fr Le même preset est joué par un contrôleur MPE : chaque note a ses propres pitch bend, pression et timbre (zone inférieure de 15 canaux, ou les zones indiquées par le contrôleur)
it Lo stesso preset viene suonato da un controller MPE: ogni nota ha il proprio pitch bend, pressione e timbro (zona inferiore di 15 canali, o le zone indicate dal controller)
ja MPEコントローラーで同じプリセットを演奏します。ノートごとに個別のピッチベンド、プレッシャー、ティンバーを持ちます（15チャンネルのロワーゾーン、またはコントローラーが指定するゾーン）
ko MPE 컨트롤러로 같은 프리셋을 연주합니다. 노트마다 피치 벤드, 프레셔, 음색이 따로 적용됩니다(15채널 로어 존 또는 컨트롤러가 지정한 존)
nl Dezelfde preset wordt door een MPE-controller bespeeld: elke noot heeft zijn eigen pitchbend, druk en klankkleur (onderste zone van 15 kanalen, of de zones die de controller opgeeft)
pl Ten sam preset gra kontroler MPE: każda nuta ma własny pitch bend, nacisk i barwę (dolna strefa 15 kanałów lub strefy podane przez kontroler)
pt O mesmo preset é tocado por um controlador MPE: cada nota tem seu próprio pitch bend, pressão e timbre (zona inferior de 15 canais, ou as zonas definidas pelo controlador)
ru Один пресет играет MPE-контроллер: у каждой ноты свои питч-бенд, давление и тембр (нижняя зона из 15 каналов или зоны, заданные контроллером)
sr Исти пресет свира MPE контролер: свака нота има сопствени питч-бенд, притисак и боју звука (доња зона од 15 канала или зоне које задаје контролер)
zh 由 MPE 控制器演奏同一个预设：每个音符拥有独立的弯音、压力和音色（15 个通道的下区，或由控制器指定的区域）
"""),
("Gain", None, """
ca Guany
cs Zesílení
da Forstærkning
de Verstärkung
es Ganancia
fr Gain
it Guadagno
ja ゲイン
ko 게인
nl Versterking
pl Wzmocnienie
pt Ganho
ru Усиление
sr Појачање
zh 增益
"""),
("Transpose", None, """
ca Transposició
cs Transpozice
da Transponering
de Transponierung
es Transposición
fr Transposition
it Trasposizione
ja トランスポーズ
ko 트랜스포즈
nl Transponeren
pl Transpozycja
pt Transposição
ru Транспонирование
sr Транспоновање
zh 移调
"""),
("Tuning", None, """
ca Afinació
cs Ladění
da Stemning
de Stimmung
es Afinación
fr Accordage
it Accordatura
ja チューニング
ko 튜닝
nl Stemming
pl Strojenie
pt Afinação
ru Подстройка
sr Штимовање
zh 调音
"""),
("Level", "reverb", """
ca Nivell
cs Úroveň
da Niveau
de Pegel
es Nivel
fr Niveau
it Livello
ja レベル
ko 레벨
nl Niveau
pl Poziom
pt Nível
ru Уровень
sr Ниво
zh 电平
"""),
("Size", "reverb", """
ca Mida
cs Velikost
da Størrelse
de Größe
es Tamaño
fr Taille
it Dimensione
ja サイズ
ko 크기
nl Grootte
pl Rozmiar
pt Tamanho
ru Размер
sr Величина
zh 大小
"""),
("Width", "reverb", """
ca Amplada
cs Šířka
da Bredde
de Breite
es Anchura
fr Largeur
it Larghezza
ja 幅
ko 폭
nl Breedte
pl Szerokość
pt Largura
ru Ширина
sr Ширина
zh 宽度
"""),
("Damping", "reverb", """
ca Esmorteïment
cs Tlumení
da Dæmpning
de Dämpfung
es Amortiguación
fr Amortissement
it Smorzamento
ja ダンピング
ko 댐핑
nl Demping
pl Tłumienie
pt Amortecimento
ru Демпфирование
sr Пригушење
zh 阻尼
"""),
("Level", "chorus", """
ca Nivell
cs Úroveň
da Niveau
de Pegel
es Nivel
fr Niveau
it Livello
ja レベル
ko 레벨
nl Niveau
pl Poziom
pt Nível
ru Уровень
sr Ниво
zh 电平
"""),
("Depth", "chorus", """
ca Profunditat
cs Hloubka
da Dybde
de Tiefe
es Profundidad
fr Profondeur
it Profondità
ja デプス
ko 깊이
nl Diepte
pl Głębokość
pt Profundidade
ru Глубина
sr Дубина
zh 深度
"""),
("Frequency", "chorus", """
ca Freqüència
cs Frekvence
da Frekvens
de Frequenz
es Frecuencia
fr Fréquence
it Frequenza
ja 周波数
ko 주파수
nl Frequentie
pl Częstotliwość
pt Frequência
ru Частота
sr Фреквенција
zh 频率
"""),
("Temperament", None, """
ca Temperament
cs Temperatura
da Temperatur
de Temperatur
es Temperamento
fr Tempérament
it Temperamento
ja 音律
ko 음률
nl Temperatuur
pl Temperacja
pt Temperamento
ru Темперация
sr Темперација
zh 律制
"""),
("Temperament, its fine tunes being relative to the key chosen on the right", None, """
ca Temperament; els seus ajustos fins són relatius a la tonalitat triada a la dreta
cs Temperatura; její jemné odchylky jsou vztaženy k tónině zvolené vpravo
da Temperatur; finjusteringerne er relative til den toneart, der vælges til højre
de Temperatur; ihre Feinstimmungen beziehen sich auf die rechts gewählte Tonart
es Temperamento; sus ajustes finos son relativos a la tonalidad elegida a la derecha
fr Tempérament ; ses ajustements fins sont relatifs à la tonalité choisie à droite
it Temperamento; le sue intonazioni fini sono relative alla tonalità scelta a destra
ja 音律。各音の微調整は右側で選んだキーを基準とします
ko 음률. 음마다의 미세 조정은 오른쪽에서 선택한 키를 기준으로 합니다
nl Temperatuur; de fijnafstemming is relatief ten opzichte van de rechts gekozen toonsoort
pl Temperacja; jej precyzyjne odstrojenia są względne wobec tonacji wybranej po prawej
pt Temperamento; seus ajustes finos são relativos ao tom escolhido à direita
ru Темперация; её точные отклонения отсчитываются от тональности, выбранной справа
sr Темперација; њена фина одступања рачунају се у односу на тоналитет изабран десно
zh 律制，其微调以右侧所选的调为基准
"""),
("Key of reference of the temperament", None, """
ca Tonalitat de referència del temperament
cs Referenční tónina temperatury
da Temperaturens referencetoneart
de Bezugstonart der Temperatur
es Tonalidad de referencia del temperamento
fr Tonalité de référence du tempérament
it Tonalità di riferimento del temperamento
ja 音律の基準キー
ko 음률의 기준 키
nl Referentietoonsoort van de temperatuur
pl Tonacja odniesienia temperacji
pt Tom de referência do temperamento
ru Опорная тональность темперации
sr Референтни тоналитет темперације
zh 律制的参考调
"""),
("Panic", None, """
ca Pànic
cs Panika
da Panik
de Panik
es Pánico
fr Panique
it Panico
ja パニック
ko 패닉
nl Paniek
pl Panika
pt Pânico
ru Паника
sr Паника
zh 紧急停止
"""),
("Stop all sounds and reset the controllers", None, """
ca Atura tots els sons i restableix els controladors
cs Zastavit všechny zvuky a vynulovat kontroléry
da Stop alle lyde og nulstil controllerne
de Alle Klänge stoppen und die Controller zurücksetzen
es Detener todos los sonidos y restablecer los controladores
fr Arrêter tous les sons et réinitialiser les contrôleurs
it Ferma tutti i suoni e reimposta i controller
ja すべての音を止め、コントローラーをリセットします
ko 모든 소리를 멈추고 컨트롤러를 초기화합니다
nl Alle klanken stoppen en de controllers terugzetten
pl Zatrzymaj wszystkie dźwięki i zresetuj kontrolery
pt Parar todos os sons e redefinir os controladores
ru Остановить все звуки и сбросить контроллеры
sr Заустави све звуке и ресетуј контролере
zh 停止所有声音并重置控制器
"""),
("Settings", None, """
ca Configuració
cs Nastavení
da Indstillinger
de Einstellungen
es Ajustes
fr Réglages
it Impostazioni
ja 設定
ko 설정
nl Instellingen
pl Ustawienia
pt Configurações
ru Настройки
sr Подешавања
zh 设置
"""),
("No soundfont", None, """
ca Cap soundfont
cs Žádný soundfont
da Ingen soundfont
de Kein Soundfont
es Ningún soundfont
fr Aucune soundfont
it Nessun soundfont
ja サウンドフォントなし
ko 사운드폰트 없음
nl Geen soundfont
pl Brak soundfontu
pt Nenhum soundfont
ru Нет саундфонта
sr Нема саундфонта
zh 未加载音色库
"""),
("Loading...", None, """
ca S'està carregant...
cs Načítání...
da Indlæser...
de Wird geladen...
es Cargando...
fr Chargement...
it Caricamento...
ja 読み込み中...
ko 불러오는 중...
nl Laden...
pl Wczytywanie...
pt Carregando...
ru Загрузка...
sr Учитавање...
zh 正在加载...
"""),
("Open a soundfont or drop it here", None, """
ca Obre un soundfont o deixa'l anar aquí
cs Otevřete soundfont nebo jej sem přetáhněte
da Åbn en soundfont, eller slip den her
de Soundfont öffnen oder hierher ziehen
es Abre un soundfont o suéltalo aquí
fr Ouvrez une soundfont ou déposez-la ici
it Apri un soundfont o trascinalo qui
ja サウンドフォントを開くか、ここにドロップしてください
ko 사운드폰트를 열거나 여기에 끌어다 놓으세요
nl Open een soundfont of sleep hem hierheen
pl Otwórz soundfont lub upuść go tutaj
pt Abra um soundfont ou solte-o aqui
ru Откройте саундфонт или перетащите его сюда
sr Отворите саундфонт или га превуците овде
zh 打开音色库，或将其拖放到此处
"""),
("Cannot read the soundfont: %1", None, """
ca No es pot llegir el soundfont: %1
cs Soundfont nelze načíst: %1
da Soundfonten kan ikke læses: %1
de Soundfont kann nicht gelesen werden: %1
es No se puede leer el soundfont: %1
fr Impossible de lire la soundfont : %1
it Impossibile leggere il soundfont: %1
ja サウンドフォントを読み込めません：%1
ko 사운드폰트를 읽을 수 없습니다: %1
nl Kan de soundfont niet lezen: %1
pl Nie można odczytać soundfontu: %1
pt Não é possível ler o soundfont: %1
ru Не удаётся прочитать саундфонт: %1
sr Није могуће прочитати саундфонт: %1
zh 无法读取音色库：%1
"""),
# Loading errors, shown after "Cannot read the soundfont: " (so they start in lower case).
("cannot open the file", None, """
ca no es pot obrir el fitxer
cs soubor nelze otevřít
da filen kan ikke åbnes
de Datei kann nicht geöffnet werden
es no se puede abrir el archivo
fr impossible d'ouvrir le fichier
it impossibile aprire il file
ja ファイルを開けません
ko 파일을 열 수 없습니다
nl kan het bestand niet openen
pl nie można otworzyć pliku
pt não é possível abrir o arquivo
ru не удаётся открыть файл
sr није могуће отворити датотеку
zh 无法打开文件
"""),
("file recursion (#include)", None, """
ca inclusió recursiva de fitxers (#include)
cs rekurzivní vkládání souborů (#include)
da rekursiv filinkludering (#include)
de rekursive Dateieinbindung (#include)
es inclusión recursiva de archivos (#include)
fr inclusion récursive de fichiers (#include)
it inclusione ricorsiva di file (#include)
ja ファイルの再帰的な読み込み（#include）
ko 파일 재귀 포함(#include)
nl recursieve bestandsinvoeging (#include)
pl rekurencyjne dołączanie plików (#include)
pt inclusão recursiva de arquivos (#include)
ru рекурсивное включение файлов (#include)
sr рекурзивно укључивање датотека (#include)
zh 文件递归包含（#include）
"""),
("not enough memory", None, """
ca no hi ha prou memòria
cs nedostatek paměti
da ikke nok hukommelse
de nicht genügend Arbeitsspeicher
es memoria insuficiente
fr mémoire insuffisante
it memoria insufficiente
ja メモリが不足しています
ko 메모리가 부족합니다
nl onvoldoende geheugen
pl za mało pamięci
pt memória insuficiente
ru недостаточно памяти
sr нема довољно меморије
zh 内存不足
"""),
("this is not a DLS file", None, """
ca no és un fitxer DLS
cs nejde o soubor DLS
da dette er ikke en DLS-fil
de dies ist keine DLS-Datei
es no es un archivo DLS
fr ce n'est pas un fichier DLS
it non è un file DLS
ja DLSファイルではありません
ko DLS 파일이 아닙니다
nl dit is geen DLS-bestand
pl to nie jest plik DLS
pt este não é um arquivo DLS
ru это не файл DLS
sr ово није DLS датотека
zh 这不是 DLS 文件
"""),
("invalid header", None, """
ca capçalera no vàlida
cs neplatná hlavička
da ugyldigt filhoved
de ungültiger Dateikopf
es encabezado no válido
fr en-tête non valide
it intestazione non valida
ja ヘッダーが無効です
ko 잘못된 헤더
nl ongeldige bestandskop
pl nieprawidłowy nagłówek
pt cabeçalho inválido
ru недопустимый заголовок
sr неисправно заглавље
zh 文件头无效
"""),
("corrupted file (sdta)", None, """
ca fitxer malmès (sdta)
cs poškozený soubor (sdta)
da beskadiget fil (sdta)
de beschädigte Datei (sdta)
es archivo dañado (sdta)
fr fichier corrompu (sdta)
it file danneggiato (sdta)
ja ファイルが破損しています（sdta）
ko 손상된 파일(sdta)
nl beschadigd bestand (sdta)
pl uszkodzony plik (sdta)
pt arquivo corrompido (sdta)
ru повреждённый файл (sdta)
sr оштећена датотека (sdta)
zh 文件已损坏（sdta）
"""),
("corrupted file (pdta)", None, """
ca fitxer malmès (pdta)
cs poškozený soubor (pdta)
da beskadiget fil (pdta)
de beschädigte Datei (pdta)
es archivo dañado (pdta)
fr fichier corrompu (pdta)
it file danneggiato (pdta)
ja ファイルが破損しています（pdta）
ko 손상된 파일(pdta)
nl beschadigd bestand (pdta)
pl uszkodzony plik (pdta)
pt arquivo corrompido (pdta)
ru повреждённый файл (pdta)
sr оштећена датотека (pdta)
zh 文件已损坏（pdta）
"""),
("too many soundfonts are still playing, try again in a moment", None, """
ca encara sonen massa soundfonts; torna-ho a provar d'aquí a un moment
cs stále hraje příliš mnoho soundfontů, zkuste to za chvíli znovu
da der spiller stadig for mange soundfonts, prøv igen om et øjeblik
de es spielen noch zu viele Soundfonts, bitte gleich noch einmal versuchen
es todavía suenan demasiados soundfonts; inténtalo de nuevo en un momento
fr trop de soundfonts sont encore en cours de lecture, réessayez dans un instant
it troppi soundfont stanno ancora suonando, riprova tra un momento
ja 再生中のサウンドフォントが多すぎます。しばらくしてからもう一度お試しください
ko 아직 재생 중인 사운드폰트가 너무 많습니다. 잠시 후 다시 시도하세요
nl er spelen nog te veel soundfonts, probeer het zo meteen opnieuw
pl wciąż gra zbyt wiele soundfontów, spróbuj ponownie za chwilę
pt ainda há soundfonts demais tocando, tente novamente em instantes
ru всё ещё звучит слишком много саундфонтов, повторите попытку чуть позже
sr још увек свира превише саундфонтова, покушајте поново за тренутак
zh 仍在播放的音色库过多，请稍后再试
"""),
("file not found", None, """
ca no s'ha trobat el fitxer
cs soubor nebyl nalezen
da filen blev ikke fundet
de Datei nicht gefunden
es no se encontró el archivo
fr fichier introuvable
it file non trovato
ja ファイルが見つかりません
ko 파일을 찾을 수 없습니다
nl bestand niet gevonden
pl nie znaleziono pliku
pt arquivo não encontrado
ru файл не найден
sr датотека није пронађена
zh 找不到文件
"""),
("cannot open the file %1", None, """
ca no es pot obrir el fitxer %1
cs soubor %1 nelze otevřít
da filen %1 kan ikke åbnes
de Datei %1 kann nicht geöffnet werden
es no se puede abrir el archivo %1
fr impossible d'ouvrir le fichier %1
it impossibile aprire il file %1
ja ファイル %1 を開けません
ko %1 파일을 열 수 없습니다
nl kan het bestand %1 niet openen
pl nie można otworzyć pliku %1
pt não é possível abrir o arquivo %1
ru не удаётся открыть файл %1
sr није могуће отворити датотеку %1
zh 无法打开文件 %1
"""),
("invalid %1 index", None, """
ca índex %1 no vàlid
cs neplatný index %1
da ugyldigt %1-indeks
de ungültiger %1-Index
es índice %1 no válido
fr index %1 non valide
it indice %1 non valido
ja %1 のインデックスが無効です
ko 잘못된 %1 인덱스
nl ongeldige %1-index
pl nieprawidłowy indeks %1
pt índice %1 inválido
ru недопустимый индекс %1
sr неисправан индекс %1
zh %1 索引无效
"""),
("Preset played by the channel, or the one chosen by the program changes it receives", None, """
ca Preset que toca el canal, o el que triïn els canvis de programa que rep
cs Preset, který kanál hraje, nebo ten, který zvolí přijímané změny programu
da Den preset, kanalen spiller, eller den, som de modtagne programskift vælger
de Vom Kanal gespieltes Preset oder das von den empfangenen Programmwechseln gewählte
es Preset que toca el canal, o el que elijan los cambios de programa que recibe
fr Preset joué par le canal, ou celui choisi par les changements de programme qu'il reçoit
it Preset suonato dal canale, o quello scelto dai cambi di programma che riceve
ja チャンネルで演奏するプリセット、または受信したプログラムチェンジで選ばれるプリセット
ko 채널이 연주하는 프리셋 또는 수신한 프로그램 체인지로 선택되는 프리셋
nl Preset die het kanaal speelt, of de preset die de ontvangen programmawijzigingen kiezen
pl Preset grany przez kanał albo wybrany przez odbierane komunikaty zmiany programu
pt Preset tocado pelo canal, ou aquele escolhido pelas mudanças de programa que ele recebe
ru Пресет, который играет канал, или пресет, выбранный полученными сообщениями смены программы
sr Пресет који канал свира или онај који изаберу промене програма које прима
zh 该通道演奏的预设，或由其接收到的程序变更所选择的预设
"""),
("Program change (drums)", None, """
ca Canvi de programa (bateria)
cs Změna programu (bicí)
da Programskift (trommer)
de Programmwechsel (Schlagzeug)
es Cambio de programa (batería)
fr Changement de programme (batterie)
it Cambio programma (batteria)
ja プログラムチェンジ（ドラム）
ko 프로그램 체인지 (드럼)
nl Programmawijziging (drums)
pl Zmiana programu (perkusja)
pt Mudança de programa (bateria)
ru Смена программы (ударные)
sr Промена програма (бубњеви)
zh 程序变更（鼓）
"""),
("Program change", None, """
ca Canvi de programa
cs Změna programu
da Programskift
de Programmwechsel
es Cambio de programa
fr Changement de programme
it Cambio programma
ja プログラムチェンジ
ko 프로그램 체인지
nl Programmawijziging
pl Zmiana programu
pt Mudança de programa
ru Смена программы
sr Промена програма
zh 程序变更
"""),
("(no preset)", None, """
ca (cap preset)
cs (žádný preset)
da (ingen preset)
de (kein Preset)
es (sin preset)
fr (aucun preset)
it (nessun preset)
ja （プリセットなし）
ko (프리셋 없음)
nl (geen preset)
pl (brak presetu)
pt (sem preset)
ru (нет пресета)
sr (нема пресета)
zh （无预设）
"""),
("Voices: %1", None, """
ca Veus: %1
cs Hlasy: %1
da Stemmer: %1
de Stimmen: %1
es Voces: %1
fr Voix : %1
it Voci: %1
ja ボイス数：%1
ko 보이스: %1
nl Stemmen: %1
pl Głosy: %1
pt Vozes: %1
ru Голоса: %1
sr Гласови: %1
zh 复音：%1
"""),
("CPU: %1 %", None, """
ca CPU: %1 %
cs CPU: %1 %
da CPU: %1 %
de CPU: %1 %
es CPU: %1 %
fr CPU : %1 %
it CPU: %1%
ja CPU：%1%
ko CPU: %1%
nl CPU: %1%
pl CPU: %1%
pt CPU: %1%
ru ЦП: %1 %
sr Процесор: %1 %
zh CPU：%1%
"""),
# Panel titles painted on the three knob panels.
("Synth", None, """
ca Sintetitzador
cs Syntezátor
da Synthesizer
de Synthesizer
es Sintetizador
fr Synthé
it Sintetizzatore
ja シンセ
ko 신스
nl Synthesizer
pl Syntezator
pt Sintetizador
ru Синтезатор
sr Синтисајзер
zh 合成器
"""),
("Reverb", None, """
ca Reverberació
cs Dozvuk
da Rumklang
de Hall
es Reverberación
fr Réverbération
it Riverbero
ja リバーブ
ko 리버브
nl Galm
pl Pogłos
pt Reverberação
ru Реверберация
sr Реверб
zh 混响
"""),
("Chorus", None, """
ca Cor
cs Chorus
da Chorus
de Chorus
es Coro
fr Chorus
it Chorus
ja コーラス
ko 코러스
nl Chorus
pl Chorus
pt Chorus
ru Хорус
sr Хорус
zh 合唱
"""),
# File dialog and menus.
("Open a soundfont", None, """
ca Obre un soundfont
cs Otevřít soundfont
da Åbn en soundfont
de Soundfont öffnen
es Abrir un soundfont
fr Ouvrir une soundfont
it Apri un soundfont
ja サウンドフォントを開く
ko 사운드폰트 열기
nl Een soundfont openen
pl Otwórz soundfont
pt Abrir um soundfont
ru Открыть саундфонт
sr Отвори саундфонт
zh 打开音色库
"""),
# The menu offers 64 to 4096 voices; ru, pl and sr use a "label: number" form because their
# plural would have to change with the number.
("%1 voices", None, """
ca %1 veus
cs %1 hlasů
da %1 stemmer
de %1 Stimmen
es %1 voces
fr %1 voix
it %1 voci
ja %1ボイス
ko %1보이스
nl %1 stemmen
pl Głosy: %1
pt %1 vozes
ru Голоса: %1
sr Гласови: %1
zh %1 复音
"""),
("Polyphony", None, """
ca Polifonia
cs Polyfonie
da Polyfoni
de Polyphonie
es Polifonía
fr Polyphonie
it Polifonia
ja 同時発音数
ko 동시 발음 수
nl Polyfonie
pl Polifonia
pt Polifonia
ru Полифония
sr Полифонија
zh 最大复音数
"""),
("Channel %1", None, """
ca Canal %1
cs Kanál %1
da Kanal %1
de Kanal %1
es Canal %1
fr Canal %1
it Canale %1
ja チャンネル %1
ko 채널 %1
nl Kanaal %1
pl Kanał %1
pt Canal %1
ru Канал %1
sr Канал %1
zh 通道 %1
"""),
("Keyboard", None, """
ca Teclat
cs Klaviatura
da Klaviatur
de Klaviatur
es Teclado
fr Clavier
it Tastiera
ja 鍵盤
ko 건반
nl Klavier
pl Klawiatura
pt Teclado
ru Клавиатура
sr Клавијатура
zh 键盘
"""),
("System language", None, """
ca Idioma del sistema
cs Jazyk systému
da Systemsprog
de Systemsprache
es Idioma del sistema
fr Langue du système
it Lingua di sistema
ja システムの言語
ko 시스템 언어
nl Systeemtaal
pl Język systemu
pt Idioma do sistema
ru Язык системы
sr Језик система
zh 系统语言
"""),
("Language", None, """
ca Idioma
cs Jazyk
da Sprog
de Sprache
es Idioma
fr Langue
it Lingua
ja 言語
ko 언어
nl Taal
pl Język
pt Idioma
ru Язык
sr Језик
zh 语言
"""),
("Store the soundfont in the project", None, """
ca Desa el soundfont al projecte
cs Uložit soundfont do projektu
da Gem soundfonten i projektet
de Soundfont im Projekt speichern
es Guardar el soundfont en el proyecto
fr Enregistrer la soundfont dans le projet
it Salva il soundfont nel progetto
ja サウンドフォントをプロジェクトに保存
ko 사운드폰트를 프로젝트에 저장
nl Soundfont in het project opslaan
pl Zapisuj soundfont w projekcie
pt Salvar o soundfont no projeto
ru Сохранять саундфонт в проекте
sr Чувај саундфонт у пројекту
zh 将音色库保存到工程中
"""),
("Store the soundfont in the project (not possible with an sfz file)", None, """
ca Desa el soundfont al projecte (no és possible amb un fitxer sfz)
cs Uložit soundfont do projektu (u souboru sfz nelze)
da Gem soundfonten i projektet (ikke muligt med en sfz-fil)
de Soundfont im Projekt speichern (mit einer sfz-Datei nicht möglich)
es Guardar el soundfont en el proyecto (no es posible con un archivo sfz)
fr Enregistrer la soundfont dans le projet (impossible avec un fichier sfz)
it Salva il soundfont nel progetto (non possibile con un file sfz)
ja サウンドフォントをプロジェクトに保存（sfzファイルでは不可）
ko 사운드폰트를 프로젝트에 저장 (sfz 파일에서는 불가능)
nl Soundfont in het project opslaan (niet mogelijk met een sfz-bestand)
pl Zapisuj soundfont w projekcie (niemożliwe w przypadku pliku sfz)
pt Salvar o soundfont no projeto (não é possível com um arquivo sfz)
ru Сохранять саундфонт в проекте (невозможно для файла sfz)
sr Чувај саундфонт у пројекту (није могуће са sfz датотеком)
zh 将音色库保存到工程中（sfz 文件不支持）
"""),
("Channels and effects on their own outputs", None, """
ca Canals i efectes a les seves pròpies sortides
cs Kanály a efekty na vlastních výstupech
da Kanaler og effekter på egne udgange
de Kanäle und Effekte auf eigenen Ausgängen
es Canales y efectos en sus propias salidas
fr Canaux et effets sur leurs propres sorties
it Canali ed effetti sulle proprie uscite
ja チャンネルとエフェクトを個別の出力に送る
ko 채널과 이펙트를 개별 출력으로 보내기
nl Kanalen en effecten op eigen uitgangen
pl Kanały i efekty na osobnych wyjściach
pt Canais e efeitos em saídas próprias
ru Каналы и эффекты на отдельных выходах
sr Канали и ефекти на засебним излазима
zh 通道和效果使用独立输出
"""),
("Channels and effects on their own outputs (not possible in the standalone application)", None, """
ca Canals i efectes a les seves pròpies sortides (no és possible a l'aplicació autònoma)
cs Kanály a efekty na vlastních výstupech (v samostatné aplikaci nelze)
da Kanaler og effekter på egne udgange (ikke muligt i det selvstændige program)
de Kanäle und Effekte auf eigenen Ausgängen (in der eigenständigen Anwendung nicht möglich)
es Canales y efectos en sus propias salidas (no es posible en la aplicación independiente)
fr Canaux et effets sur leurs propres sorties (impossible dans l'application autonome)
it Canali ed effetti sulle proprie uscite (non possibile nell'applicazione autonoma)
ja チャンネルとエフェクトを個別の出力に送る（スタンドアロンアプリケーションでは不可）
ko 채널과 이펙트를 개별 출력으로 보내기 (독립 실행형 애플리케이션에서는 불가능)
nl Kanalen en effecten op eigen uitgangen (niet mogelijk in de zelfstandige toepassing)
pl Kanały i efekty na osobnych wyjściach (niemożliwe w samodzielnej aplikacji)
pt Canais e efeitos em saídas próprias (não é possível no aplicativo independente)
ru Каналы и эффекты на отдельных выходах (невозможно в автономном приложении)
sr Канали и ефекти на засебним излазима (није могуће у самосталној апликацији)
zh 通道和效果使用独立输出（独立运行程序中不可用）
"""),
("No recent soundfont", None, """
ca Cap soundfont recent
cs Žádný nedávný soundfont
da Ingen nylige soundfonts
de Keine zuletzt geöffneten Soundfonts
es Ningún soundfont reciente
fr Aucune soundfont récente
it Nessun soundfont recente
ja 最近使ったサウンドフォントはありません
ko 최근 사운드폰트 없음
nl Geen recente soundfonts
pl Brak ostatnich soundfontów
pt Nenhum soundfont recente
ru Нет недавних саундфонтов
sr Нема недавних саундфонтова
zh 没有最近的音色库
"""),
]

# Bus, parameter and group names the host shows, and the equal temperament's name.
PROCESSOR = [
("Main", None, """
ca Principal
cs Hlavní
da Hovedudgang
de Hauptausgang
es Principal
fr Principale
it Principale
ja メイン
ko 메인
nl Hoofduitgang
pl Główne
pt Principal
ru Основной
sr Главни
zh 主输出
"""),
("Channel %1", None, """
ca Canal %1
cs Kanál %1
da Kanal %1
de Kanal %1
es Canal %1
fr Canal %1
it Canale %1
ja チャンネル %1
ko 채널 %1
nl Kanaal %1
pl Kanał %1
pt Canal %1
ru Канал %1
sr Канал %1
zh 通道 %1
"""),
("Effects", None, """
ca Efectes
cs Efekty
da Effekter
de Effekte
es Efectos
fr Effets
it Effetti
ja エフェクト
ko 이펙트
nl Effecten
pl Efekty
pt Efeitos
ru Эффекты
sr Ефекти
zh 效果
"""),
("Gain", None, """
ca Guany
cs Zesílení
da Forstærkning
de Verstärkung
es Ganancia
fr Gain
it Guadagno
ja ゲイン
ko 게인
nl Versterking
pl Wzmocnienie
pt Ganho
ru Усиление
sr Појачање
zh 增益
"""),
("Reverb level", None, """
ca Nivell de reverberació
cs Úroveň dozvuku
da Rumklangsniveau
de Hallpegel
es Nivel de reverberación
fr Niveau de réverbération
it Livello riverbero
ja リバーブレベル
ko 리버브 레벨
nl Galmniveau
pl Poziom pogłosu
pt Nível de reverberação
ru Уровень реверберации
sr Ниво реверба
zh 混响电平
"""),
("Reverb size", None, """
ca Mida de la reverberació
cs Velikost dozvuku
da Rumklangsstørrelse
de Hallgröße
es Tamaño de la reverberación
fr Taille de la réverbération
it Dimensione riverbero
ja リバーブサイズ
ko 리버브 크기
nl Galmgrootte
pl Rozmiar pogłosu
pt Tamanho da reverberação
ru Размер реверберации
sr Величина реверба
zh 混响大小
"""),
("Reverb width", None, """
ca Amplada de la reverberació
cs Šířka dozvuku
da Rumklangsbredde
de Hallbreite
es Anchura de la reverberación
fr Largeur de la réverbération
it Larghezza riverbero
ja リバーブ幅
ko 리버브 폭
nl Galmbreedte
pl Szerokość pogłosu
pt Largura da reverberação
ru Ширина реверберации
sr Ширина реверба
zh 混响宽度
"""),
("Reverb damping", None, """
ca Esmorteïment de la reverberació
cs Tlumení dozvuku
da Rumklangsdæmpning
de Halldämpfung
es Amortiguación de la reverberación
fr Amortissement de la réverbération
it Smorzamento riverbero
ja リバーブダンピング
ko 리버브 댐핑
nl Galmdemping
pl Tłumienie pogłosu
pt Amortecimento da reverberação
ru Демпфирование реверберации
sr Пригушење реверба
zh 混响阻尼
"""),
("Chorus level", None, """
ca Nivell del cor
cs Úroveň chorusu
da Chorusniveau
de Chorus-Pegel
es Nivel del coro
fr Niveau du chorus
it Livello chorus
ja コーラスレベル
ko 코러스 레벨
nl Chorusniveau
pl Poziom chorusu
pt Nível do chorus
ru Уровень хоруса
sr Ниво хоруса
zh 合唱电平
"""),
("Chorus depth", None, """
ca Profunditat del cor
cs Hloubka chorusu
da Chorusdybde
de Chorus-Tiefe
es Profundidad del coro
fr Profondeur du chorus
it Profondità chorus
ja コーラスデプス
ko 코러스 깊이
nl Chorusdiepte
pl Głębokość chorusu
pt Profundidade do chorus
ru Глубина хоруса
sr Дубина хоруса
zh 合唱深度
"""),
("Chorus frequency", None, """
ca Freqüència del cor
cs Frekvence chorusu
da Chorusfrekvens
de Chorus-Frequenz
es Frecuencia del coro
fr Fréquence du chorus
it Frequenza chorus
ja コーラス周波数
ko 코러스 주파수
nl Chorusfrequentie
pl Częstotliwość chorusu
pt Frequência do chorus
ru Частота хоруса
sr Фреквенција хоруса
zh 合唱频率
"""),
("Transposition", None, """
ca Transposició
cs Transpozice
da Transponering
de Transposition
es Transposición
fr Transposition
it Trasposizione
ja トランスポーズ
ko 트랜스포즈
nl Transpositie
pl Transpozycja
pt Transposição
ru Транспонирование
sr Транспозиција
zh 移调
"""),
("Reference pitch", None, """
ca Diapasó
cs Referenční ladění
da Kammertone
de Kammerton
es Diapasón
fr Diapason
it Diapason
ja 基準ピッチ
ko 기준 피치
nl Stemtoon
pl Kamerton
pt Diapasão
ru Камертон
sr Референтни тон
zh 基准音高
"""),
("Temperament", None, """
ca Temperament
cs Temperatura
da Temperatur
de Temperatur
es Temperamento
fr Tempérament
it Temperamento
ja 音律
ko 음률
nl Temperatuur
pl Temperacja
pt Temperamento
ru Темперация
sr Темперација
zh 律制
"""),
("Temperament key", None, """
ca Tonalitat del temperament
cs Tónina temperatury
da Temperaturens toneart
de Temperatur-Tonart
es Tonalidad del temperamento
fr Tonalité du tempérament
it Tonalità del temperamento
ja 音律のキー
ko 음률 키
nl Toonsoort van de temperatuur
pl Tonacja temperacji
pt Tom do temperamento
ru Тональность темперации
sr Тоналитет темперације
zh 律制调
"""),
# Parameter group names.
("Reverb", None, """
ca Reverberació
cs Dozvuk
da Rumklang
de Hall
es Reverberación
fr Réverbération
it Riverbero
ja リバーブ
ko 리버브
nl Galm
pl Pogłos
pt Reverberação
ru Реверберация
sr Реверб
zh 混响
"""),
("Chorus", None, """
ca Cor
cs Chorus
da Chorus
de Chorus
es Coro
fr Chorus
it Chorus
ja コーラス
ko 코러스
nl Chorus
pl Chorus
pt Chorus
ru Хорус
sr Хорус
zh 合唱
"""),
("Tuning", None, """
ca Afinació
cs Ladění
da Stemning
de Stimmung
es Afinación
fr Accordage
it Accordatura
ja チューニング
ko 튜닝
nl Stemming
pl Strojenie
pt Afinação
ru Строй
sr Штимовање
zh 调音
"""),
# Unit of the transposition parameter.
("semitones", None, """
ca semitons
cs půltóny
da halvtoner
de Halbtöne
es semitonos
fr demi-tons
it semitoni
ja 半音
ko 반음
nl halve tonen
pl półtony
pt semitons
ru полутоны
sr полустепени
zh 半音
"""),
("Equal", "Equal musical temperament", """
ca Igual
cs Rovnoměrná
da Ligesvævende
de Gleichstufig
es Igual
fr Égal
it Equabile
ja 平均律
ko 평균율
nl Gelijkzwevend
pl Równomierna
pt Igual
ru Равномерная
sr Равномерна
zh 十二平均律
"""),
]

# The framework's own widget texts (standalone window, audio settings, file chooser, alerts),
# in the order the translation service hands them to the framework.
FRAMEWORK = [
("Options", None, """
ca Opcions
cs Možnosti
da Indstillinger
de Optionen
es Opciones
fr Options
it Opzioni
ja オプション
ko 옵션
nl Opties
pl Opcje
pt Opções
ru Параметры
sr Опције
zh 选项
"""),
("Audio/MIDI Settings...", None, """
ca Configuració d'àudio/MIDI...
cs Nastavení zvuku/MIDI...
da Lyd-/MIDI-indstillinger...
de Audio-/MIDI-Einstellungen...
es Ajustes de audio/MIDI...
fr Réglages audio/MIDI...
it Impostazioni audio/MIDI...
ja オーディオ/MIDI設定...
ko 오디오/MIDI 설정...
nl Audio-/MIDI-instellingen...
pl Ustawienia audio/MIDI...
pt Configurações de áudio/MIDI...
ru Настройки аудио/MIDI...
sr Аудио/MIDI подешавања...
zh 音频/MIDI 设置...
"""),
("Save current state...", None, """
ca Desa l'estat actual...
cs Uložit aktuální stav...
da Gem aktuel tilstand...
de Aktuellen Zustand speichern...
es Guardar el estado actual...
fr Enregistrer l'état actuel...
it Salva lo stato attuale...
ja 現在の状態を保存...
ko 현재 상태 저장...
nl Huidige status opslaan...
pl Zapisz bieżący stan...
pt Salvar o estado atual...
ru Сохранить текущее состояние...
sr Сачувај тренутно стање...
zh 保存当前状态...
"""),
("Load a saved state...", None, """
ca Carrega un estat desat...
cs Načíst uložený stav...
da Indlæs en gemt tilstand...
de Gespeicherten Zustand laden...
es Cargar un estado guardado...
fr Charger un état enregistré...
it Carica uno stato salvato...
ja 保存した状態を読み込む...
ko 저장된 상태 불러오기...
nl Opgeslagen status laden...
pl Wczytaj zapisany stan...
pt Carregar um estado salvo...
ru Загрузить сохранённое состояние...
sr Учитај сачувано стање...
zh 加载已保存的状态...
"""),
("Reset to default state", None, """
ca Restableix l'estat per defecte
cs Obnovit výchozí stav
da Nulstil til standardtilstand
de Auf Standardzustand zurücksetzen
es Restablecer el estado predeterminado
fr Rétablir l'état par défaut
it Ripristina lo stato predefinito
ja デフォルトの状態にリセット
ko 기본 상태로 재설정
nl Standaardstatus herstellen
pl Przywróć stan domyślny
pt Restaurar o estado padrão
ru Сбросить до исходного состояния
sr Врати подразумевано стање
zh 重置为默认状态
"""),
("Audio/MIDI Settings", None, """
ca Configuració d'àudio/MIDI
cs Nastavení zvuku/MIDI
da Lyd-/MIDI-indstillinger
de Audio-/MIDI-Einstellungen
es Ajustes de audio/MIDI
fr Réglages audio/MIDI
it Impostazioni audio/MIDI
ja オーディオ/MIDI設定
ko 오디오/MIDI 설정
nl Audio-/MIDI-instellingen
pl Ustawienia audio/MIDI
pt Configurações de áudio/MIDI
ru Настройки аудио/MIDI
sr Аудио/MIDI подешавања
zh 音频/MIDI 设置
"""),
("Save current state", None, """
ca Desa l'estat actual
cs Uložit aktuální stav
da Gem aktuel tilstand
de Aktuellen Zustand speichern
es Guardar el estado actual
fr Enregistrer l'état actuel
it Salva lo stato attuale
ja 現在の状態を保存
ko 현재 상태 저장
nl Huidige status opslaan
pl Zapisz bieżący stan
pt Salvar o estado atual
ru Сохранить текущее состояние
sr Сачувај тренутно стање
zh 保存当前状态
"""),
("Load a saved state", None, """
ca Carrega un estat desat
cs Načíst uložený stav
da Indlæs en gemt tilstand
de Gespeicherten Zustand laden
es Cargar un estado guardado
fr Charger un état enregistré
it Carica uno stato salvato
ja 保存した状態を読み込む
ko 저장된 상태 불러오기
nl Opgeslagen status laden
pl Wczytaj zapisany stan
pt Carregar um estado salvo
ru Загрузить сохранённое состояние
sr Учитај сачувано стање
zh 加载已保存的状态
"""),
("Error whilst saving", None, """
ca Error en desar
cs Chyba při ukládání
da Fejl under gemning
de Fehler beim Speichern
es Error al guardar
fr Erreur lors de l'enregistrement
it Errore durante il salvataggio
ja 保存中にエラーが発生しました
ko 저장하는 중 오류 발생
nl Fout bij het opslaan
pl Błąd podczas zapisywania
pt Erro ao salvar
ru Ошибка при сохранении
sr Грешка при чувању
zh 保存时出错
"""),
("Couldn't write to the specified file!", None, """
ca No s'ha pogut escriure al fitxer indicat!
cs Do zadaného souboru nelze zapisovat!
da Kunne ikke skrive til den angivne fil!
de Die angegebene Datei konnte nicht geschrieben werden!
es ¡No se pudo escribir en el archivo indicado!
fr Impossible d'écrire dans le fichier indiqué !
it Impossibile scrivere nel file specificato!
ja 指定したファイルに書き込めませんでした。
ko 지정한 파일에 쓸 수 없습니다!
nl Kan niet naar het opgegeven bestand schrijven!
pl Nie można zapisać do wskazanego pliku!
pt Não foi possível gravar no arquivo especificado!
ru Не удалось записать в указанный файл!
sr Није могуће уписати у наведену датотеку!
zh 无法写入指定的文件！
"""),
("Error whilst loading", None, """
ca Error en carregar
cs Chyba při načítání
da Fejl under indlæsning
de Fehler beim Laden
es Error al cargar
fr Erreur lors du chargement
it Errore durante il caricamento
ja 読み込み中にエラーが発生しました
ko 불러오는 중 오류 발생
nl Fout bij het laden
pl Błąd podczas wczytywania
pt Erro ao carregar
ru Ошибка при загрузке
sr Грешка при учитавању
zh 加载时出错
"""),
("Couldn't read from the specified file!", None, """
ca No s'ha pogut llegir el fitxer indicat!
cs Ze zadaného souboru nelze číst!
da Kunne ikke læse fra den angivne fil!
de Die angegebene Datei konnte nicht gelesen werden!
es ¡No se pudo leer el archivo indicado!
fr Impossible de lire le fichier indiqué !
it Impossibile leggere il file specificato!
ja 指定したファイルを読み込めませんでした。
ko 지정한 파일을 읽을 수 없습니다!
nl Kan het opgegeven bestand niet lezen!
pl Nie można odczytać wskazanego pliku!
pt Não foi possível ler o arquivo especificado!
ru Не удалось прочитать указанный файл!
sr Није могуће прочитати наведену датотеку!
zh 无法读取指定的文件！
"""),
("Audio device type:", None, """
ca Tipus de dispositiu d'àudio:
cs Typ zvukového zařízení:
da Type af lydenhed:
de Audiogerätetyp:
es Tipo de dispositivo de audio:
fr Type de périphérique audio :
it Tipo di dispositivo audio:
ja オーディオデバイスの種類：
ko 오디오 장치 유형:
nl Type audioapparaat:
pl Typ urządzenia audio:
pt Tipo de dispositivo de áudio:
ru Тип аудиоустройства:
sr Врста аудио уређаја:
zh 音频设备类型：
"""),
("Output:", None, """
ca Sortida:
cs Výstup:
da Udgang:
de Ausgang:
es Salida:
fr Sortie :
it Uscita:
ja 出力：
ko 출력:
nl Uitgang:
pl Wyjście:
pt Saída:
ru Выход:
sr Излаз:
zh 输出：
"""),
("Input:", None, """
ca Entrada:
cs Vstup:
da Indgang:
de Eingang:
es Entrada:
fr Entrée :
it Ingresso:
ja 入力：
ko 입력:
nl Ingang:
pl Wejście:
pt Entrada:
ru Вход:
sr Улаз:
zh 输入：
"""),
("Device:", None, """
ca Dispositiu:
cs Zařízení:
da Enhed:
de Gerät:
es Dispositivo:
fr Périphérique :
it Dispositivo:
ja デバイス：
ko 장치:
nl Apparaat:
pl Urządzenie:
pt Dispositivo:
ru Устройство:
sr Уређај:
zh 设备：
"""),
("Test", None, """
ca Prova
cs Test
da Test
de Test
es Probar
fr Tester
it Prova
ja テスト
ko 테스트
nl Testen
pl Test
pt Testar
ru Проверка
sr Тест
zh 测试
"""),
("Plays a test tone", None, """
ca Reprodueix un to de prova
cs Přehraje testovací tón
da Afspiller en testtone
de Spielt einen Testton ab
es Reproduce un tono de prueba
fr Joue un son de test
it Riproduce un tono di prova
ja テストトーンを再生します
ko 테스트 톤을 재생합니다
nl Speelt een testtoon af
pl Odtwarza dźwięk testowy
pt Reproduz um tom de teste
ru Воспроизводит тестовый сигнал
sr Пушта пробни тон
zh 播放测试音
"""),
("Control Panel", None, """
ca Tauler de control
cs Ovládací panel
da Kontrolpanel
de Bedienfeld
es Panel de control
fr Panneau de configuration
it Pannello di controllo
ja コントロールパネル
ko 제어판
nl Bedieningspaneel
pl Panel sterowania
pt Painel de controle
ru Панель управления
sr Контролна табла
zh 控制面板
"""),
("Opens the device's own control panel", None, """
ca Obre el tauler de control propi del dispositiu
cs Otevře vlastní ovládací panel zařízení
da Åbner enhedens eget kontrolpanel
de Öffnet das eigene Bedienfeld des Geräts
es Abre el panel de control propio del dispositivo
fr Ouvre le panneau de configuration propre au périphérique
it Apre il pannello di controllo del dispositivo
ja デバイス独自のコントロールパネルを開きます
ko 장치 자체의 제어판을 엽니다
nl Opent het eigen bedieningspaneel van het apparaat
pl Otwiera własny panel sterowania urządzenia
pt Abre o painel de controle do próprio dispositivo
ru Открывает собственную панель управления устройства
sr Отвара контролну таблу самог уређаја
zh 打开设备自带的控制面板
"""),
("Reset Device", None, """
ca Reinicia el dispositiu
cs Resetovat zařízení
da Nulstil enhed
de Gerät zurücksetzen
es Restablecer el dispositivo
fr Réinitialiser le périphérique
it Reimposta dispositivo
ja デバイスをリセット
ko 장치 재설정
nl Apparaat resetten
pl Zresetuj urządzenie
pt Redefinir dispositivo
ru Сбросить устройство
sr Ресетуј уређај
zh 重置设备
"""),
("Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel", None, """
ca Reinicia la interfície d'àudio; de vegades cal fer-ho després de canviar les propietats d'un dispositiu al seu tauler de control propi
cs Resetuje zvukové rozhraní – někdy je to nutné po změně vlastností zařízení v jeho vlastním ovládacím panelu
da Nulstiller lydinterfacet – er nogle gange nødvendigt efter ændring af en enheds egenskaber i dens eget kontrolpanel
de Setzt das Audio-Interface zurück – manchmal nötig, nachdem die Eigenschaften eines Geräts in seinem eigenen Bedienfeld geändert wurden
es Restablece la interfaz de audio; a veces es necesario tras cambiar las propiedades de un dispositivo en su propio panel de control
fr Réinitialise l'interface audio – parfois nécessaire après avoir modifié les propriétés d'un périphérique dans son propre panneau de configuration
it Reimposta l'interfaccia audio: a volte è necessario dopo aver modificato le proprietà di un dispositivo nel suo pannello di controllo
ja オーディオインターフェースをリセットします。デバイス独自のコントロールパネルでプロパティを変更した後に必要になることがあります
ko 오디오 인터페이스를 재설정합니다. 장치 자체 제어판에서 속성을 바꾼 뒤에 필요할 수 있습니다
nl Zet de audio-interface terug – soms nodig na het wijzigen van de eigenschappen van een apparaat in zijn eigen bedieningspaneel
pl Resetuje interfejs audio – czasem jest to potrzebne po zmianie właściwości urządzenia w jego własnym panelu sterowania
pt Redefine a interface de áudio – às vezes é necessário após alterar as propriedades de um dispositivo no painel de controle dele
ru Сбрасывает аудиоинтерфейс — иногда это нужно после изменения свойств устройства в его собственной панели управления
sr Ресетује аудио интерфејс – понекад је потребно након промене својстава уређаја у његовој сопственој контролној табли
zh 重置音频接口——在设备自带的控制面板中更改其属性后，有时需要这样做
"""),
("Active output channels:", None, """
ca Canals de sortida actius:
cs Aktivní výstupní kanály:
da Aktive udgangskanaler:
de Aktive Ausgangskanäle:
es Canales de salida activos:
fr Canaux de sortie actifs :
it Canali di uscita attivi:
ja 有効な出力チャンネル：
ko 활성 출력 채널:
nl Actieve uitgangskanalen:
pl Aktywne kanały wyjściowe:
pt Canais de saída ativos:
ru Активные выходные каналы:
sr Активни излазни канали:
zh 启用的输出通道：
"""),
("Active input channels:", None, """
ca Canals d'entrada actius:
cs Aktivní vstupní kanály:
da Aktive indgangskanaler:
de Aktive Eingangskanäle:
es Canales de entrada activos:
fr Canaux d'entrée actifs :
it Canali di ingresso attivi:
ja 有効な入力チャンネル：
ko 활성 입력 채널:
nl Actieve ingangskanalen:
pl Aktywne kanały wejściowe:
pt Canais de entrada ativos:
ru Активные входные каналы:
sr Активни улазни канали:
zh 启用的输入通道：
"""),
("(no audio output channels found)", None, """
ca (no s'ha trobat cap canal de sortida d'àudio)
cs (nebyly nalezeny žádné zvukové výstupní kanály)
da (ingen lydudgangskanaler fundet)
de (keine Audio-Ausgangskanäle gefunden)
es (no se encontraron canales de salida de audio)
fr (aucun canal de sortie audio trouvé)
it (nessun canale di uscita audio trovato)
ja （オーディオ出力チャンネルが見つかりません）
ko (오디오 출력 채널을 찾을 수 없음)
nl (geen audio-uitgangskanalen gevonden)
pl (nie znaleziono kanałów wyjściowych audio)
pt (nenhum canal de saída de áudio encontrado)
ru (выходные аудиоканалы не найдены)
sr (нису пронађени аудио излазни канали)
zh （未找到音频输出通道）
"""),
("(no audio input channels found)", None, """
ca (no s'ha trobat cap canal d'entrada d'àudio)
cs (nebyly nalezeny žádné zvukové vstupní kanály)
da (ingen lydindgangskanaler fundet)
de (keine Audio-Eingangskanäle gefunden)
es (no se encontraron canales de entrada de audio)
fr (aucun canal d'entrée audio trouvé)
it (nessun canale di ingresso audio trovato)
ja （オーディオ入力チャンネルが見つかりません）
ko (오디오 입력 채널을 찾을 수 없음)
nl (geen audio-ingangskanalen gevonden)
pl (nie znaleziono kanałów wejściowych audio)
pt (nenhum canal de entrada de áudio encontrado)
ru (входные аудиоканалы не найдены)
sr (нису пронађени аудио улазни канали)
zh （未找到音频输入通道）
"""),
("Sample rate:", None, """
ca Freqüència de mostratge:
cs Vzorkovací frekvence:
da Samplingfrekvens:
de Abtastrate:
es Frecuencia de muestreo:
fr Fréquence d'échantillonnage :
it Frequenza di campionamento:
ja サンプルレート：
ko 샘플 레이트:
nl Samplefrequentie:
pl Częstotliwość próbkowania:
pt Taxa de amostragem:
ru Частота дискретизации:
sr Фреквенција узорковања:
zh 采样率：
"""),
("Audio buffer size:", None, """
ca Mida de la memòria intermèdia d'àudio:
cs Velikost zvukové vyrovnávací paměti:
da Lydbufferstørrelse:
de Audio-Puffergröße:
es Tamaño del búfer de audio:
fr Taille du tampon audio :
it Dimensione del buffer audio:
ja オーディオバッファサイズ：
ko 오디오 버퍼 크기:
nl Audiobuffergrootte:
pl Rozmiar bufora audio:
pt Tamanho do buffer de áudio:
ru Размер аудиобуфера:
sr Величина аудио бафера:
zh 音频缓冲区大小：
"""),
("Show advanced settings...", None, """
ca Mostra la configuració avançada...
cs Zobrazit pokročilá nastavení...
da Vis avancerede indstillinger...
de Erweiterte Einstellungen anzeigen...
es Mostrar ajustes avanzados...
fr Afficher les réglages avancés...
it Mostra impostazioni avanzate...
ja 詳細設定を表示...
ko 고급 설정 표시...
nl Geavanceerde instellingen tonen...
pl Pokaż ustawienia zaawansowane...
pt Mostrar configurações avançadas...
ru Показать дополнительные настройки...
sr Прикажи напредна подешавања...
zh 显示高级设置...
"""),
("Active MIDI inputs:", None, """
ca Entrades MIDI actives:
cs Aktivní vstupy MIDI:
da Aktive MIDI-indgange:
de Aktive MIDI-Eingänge:
es Entradas MIDI activas:
fr Entrées MIDI actives :
it Ingressi MIDI attivi:
ja 有効なMIDI入力：
ko 활성 MIDI 입력:
nl Actieve MIDI-ingangen:
pl Aktywne wejścia MIDI:
pt Entradas MIDI ativas:
ru Активные MIDI-входы:
sr Активни MIDI улази:
zh 启用的 MIDI 输入：
"""),
("No MIDI inputs available", None, """
ca No hi ha cap entrada MIDI disponible
cs Nejsou k dispozici žádné vstupy MIDI
da Ingen MIDI-indgange tilgængelige
de Keine MIDI-Eingänge verfügbar
es No hay entradas MIDI disponibles
fr Aucune entrée MIDI disponible
it Nessun ingresso MIDI disponibile
ja 使用できるMIDI入力がありません
ko 사용 가능한 MIDI 입력 없음
nl Geen MIDI-ingangen beschikbaar
pl Brak dostępnych wejść MIDI
pt Nenhuma entrada MIDI disponível
ru Нет доступных MIDI-входов
sr Нема доступних MIDI улаза
zh 没有可用的 MIDI 输入
"""),
("MIDI Output:", None, """
ca Sortida MIDI:
cs Výstup MIDI:
da MIDI-udgang:
de MIDI-Ausgang:
es Salida MIDI:
fr Sortie MIDI :
it Uscita MIDI:
ja MIDI出力：
ko MIDI 출력:
nl MIDI-uitgang:
pl Wyjście MIDI:
pt Saída MIDI:
ru MIDI-выход:
sr MIDI излаз:
zh MIDI 输出：
"""),
# The name shown for "no device".
("none", None, """
ca cap
cs žádné
da ingen
de keines
es ninguno
fr aucun
it nessuno
ja なし
ko 없음
nl geen
pl brak
pt nenhum
ru нет
sr нема
zh 无
"""),
("Bluetooth MIDI", None, """
ca MIDI per Bluetooth
cs MIDI přes Bluetooth
da Bluetooth-MIDI
de Bluetooth-MIDI
es MIDI por Bluetooth
fr MIDI Bluetooth
it MIDI Bluetooth
ja Bluetooth MIDI
ko 블루투스 MIDI
nl Bluetooth-MIDI
pl MIDI przez Bluetooth
pt MIDI via Bluetooth
ru MIDI по Bluetooth
sr MIDI преко Bluetooth-а
zh 蓝牙 MIDI
"""),
("Scan for bluetooth MIDI devices", None, """
ca Cerca dispositius MIDI per Bluetooth
cs Vyhledat zařízení MIDI přes Bluetooth
da Søg efter Bluetooth-MIDI-enheder
de Nach Bluetooth-MIDI-Geräten suchen
es Buscar dispositivos MIDI por Bluetooth
fr Rechercher des périphériques MIDI Bluetooth
it Cerca dispositivi MIDI Bluetooth
ja Bluetooth MIDIデバイスを検索
ko 블루투스 MIDI 장치 검색
nl Zoeken naar Bluetooth-MIDI-apparaten
pl Wyszukaj urządzenia MIDI przez Bluetooth
pt Procurar dispositivos MIDI via Bluetooth
ru Искать MIDI-устройства Bluetooth
sr Потражи MIDI уређаје преко Bluetooth-а
zh 扫描蓝牙 MIDI 设备
"""),
("Error when trying to open audio device!", None, """
ca Error en intentar obrir el dispositiu d'àudio!
cs Chyba při pokusu o otevření zvukového zařízení!
da Fejl ved forsøg på at åbne lydenheden!
de Fehler beim Öffnen des Audiogeräts!
es ¡Error al intentar abrir el dispositivo de audio!
fr Erreur lors de l'ouverture du périphérique audio !
it Errore durante l'apertura del dispositivo audio!
ja オーディオデバイスを開く際にエラーが発生しました。
ko 오디오 장치를 여는 중 오류가 발생했습니다!
nl Fout bij het openen van het audioapparaat!
pl Błąd podczas próby otwarcia urządzenia audio!
pt Erro ao tentar abrir o dispositivo de áudio!
ru Ошибка при попытке открыть аудиоустройство!
sr Грешка при покушају отварања аудио уређаја!
zh 尝试打开音频设备时出错！
"""),
("Open", None, """
ca Obre
cs Otevřít
da Åbn
de Öffnen
es Abrir
fr Ouvrir
it Apri
ja 開く
ko 열기
nl Openen
pl Otwórz
pt Abrir
ru Открыть
sr Отвори
zh 打开
"""),
("Save", None, """
ca Desa
cs Uložit
da Gem
de Speichern
es Guardar
fr Enregistrer
it Salva
ja 保存
ko 저장
nl Opslaan
pl Zapisz
pt Salvar
ru Сохранить
sr Сачувај
zh 保存
"""),
("Choose", None, """
ca Tria
cs Vybrat
da Vælg
de Auswählen
es Elegir
fr Choisir
it Scegli
ja 選択
ko 선택
nl Kiezen
pl Wybierz
pt Escolher
ru Выбрать
sr Изабери
zh 选择
"""),
("file:", None, """
ca fitxer:
cs soubor:
da fil:
de Datei:
es archivo:
fr fichier :
it file:
ja ファイル：
ko 파일:
nl bestand:
pl plik:
pt arquivo:
ru файл:
sr датотека:
zh 文件：
"""),
("Go up to parent directory", None, """
ca Puja a la carpeta superior
cs Přejít do nadřazené složky
da Gå op til overordnet mappe
de Zum übergeordneten Ordner wechseln
es Subir a la carpeta superior
fr Remonter au dossier parent
it Vai alla cartella superiore
ja 親フォルダーへ移動
ko 상위 폴더로 이동
nl Naar bovenliggende map
pl Przejdź do folderu nadrzędnego
pt Ir para a pasta superior
ru Перейти в родительскую папку
sr Иди у надређену фасциклу
zh 转到上级文件夹
"""),
("Home folder", None, """
ca Carpeta personal
cs Domovská složka
da Hjemmemappe
de Persönlicher Ordner
es Carpeta personal
fr Dossier personnel
it Cartella personale
ja ホームフォルダー
ko 홈 폴더
nl Persoonlijke map
pl Folder domowy
pt Pasta pessoal
ru Домашняя папка
sr Лична фасцикла
zh 主文件夹
"""),
("Desktop", None, """
ca Escriptori
cs Plocha
da Skrivebord
de Schreibtisch
es Escritorio
fr Bureau
it Scrivania
ja デスクトップ
ko 바탕 화면
nl Bureaublad
pl Pulpit
pt Área de trabalho
ru Рабочий стол
sr Радна површина
zh 桌面
"""),
("Documents", None, """
ca Documents
cs Dokumenty
da Dokumenter
de Dokumente
es Documentos
fr Documents
it Documenti
ja ドキュメント
ko 문서
nl Documenten
pl Dokumenty
pt Documentos
ru Документы
sr Документи
zh 文档
"""),
("Music", None, """
ca Música
cs Hudba
da Musik
de Musik
es Música
fr Musique
it Musica
ja ミュージック
ko 음악
nl Muziek
pl Muzyka
pt Música
ru Музыка
sr Музика
zh 音乐
"""),
("Pictures", None, """
ca Imatges
cs Obrázky
da Billeder
de Bilder
es Imágenes
fr Images
it Immagini
ja ピクチャ
ko 사진
nl Afbeeldingen
pl Obrazy
pt Imagens
ru Изображения
sr Слике
zh 图片
"""),
("Hard Drive", None, """
ca Disc dur
cs Pevný disk
da Harddisk
de Festplatte
es Disco duro
fr Disque dur
it Disco rigido
ja ハードディスク
ko 하드 드라이브
nl Harde schijf
pl Dysk twardy
pt Disco rígido
ru Жёсткий диск
sr Чврсти диск
zh 硬盘
"""),
("CD/DVD drive", None, """
ca Unitat de CD/DVD
cs Jednotka CD/DVD
da Cd/dvd-drev
de CD/DVD-Laufwerk
es Unidad de CD/DVD
fr Lecteur CD/DVD
it Unità CD/DVD
ja CD/DVDドライブ
ko CD/DVD 드라이브
nl Cd/dvd-station
pl Napęd CD/DVD
pt Unidade de CD/DVD
ru Дисковод CD/DVD
sr CD/DVD јединица
zh CD/DVD 驱动器
"""),
("New Folder", None, """
ca Carpeta nova
cs Nová složka
da Ny mappe
de Neuer Ordner
es Nueva carpeta
fr Nouveau dossier
it Nuova cartella
ja 新規フォルダー
ko 새 폴더
nl Nieuwe map
pl Nowy folder
pt Nova pasta
ru Новая папка
sr Нова фасцикла
zh 新建文件夹
"""),
("Create Folder", None, """
ca Crea la carpeta
cs Vytvořit složku
da Opret mappe
de Ordner erstellen
es Crear carpeta
fr Créer un dossier
it Crea cartella
ja フォルダーを作成
ko 폴더 만들기
nl Map maken
pl Utwórz folder
pt Criar pasta
ru Создать папку
sr Направи фасциклу
zh 创建文件夹
"""),
("Please enter the name for the folder", None, """
ca Introdueix el nom de la carpeta
cs Zadejte název složky
da Angiv et navn til mappen
de Bitte einen Namen für den Ordner eingeben
es Introduce el nombre de la carpeta
fr Veuillez saisir le nom du dossier
it Inserisci il nome della cartella
ja フォルダー名を入力してください
ko 폴더 이름을 입력하세요
nl Voer de naam van de map in
pl Wprowadź nazwę folderu
pt Digite o nome da pasta
ru Введите имя папки
sr Унесите назив фасцикле
zh 请输入文件夹名称
"""),
("Couldn't create the folder!", None, """
ca No s'ha pogut crear la carpeta!
cs Složku nelze vytvořit!
da Kunne ikke oprette mappen!
de Der Ordner konnte nicht erstellt werden!
es ¡No se pudo crear la carpeta!
fr Impossible de créer le dossier !
it Impossibile creare la cartella!
ja フォルダーを作成できませんでした。
ko 폴더를 만들 수 없습니다!
nl Kan de map niet maken!
pl Nie można utworzyć folderu!
pt Não foi possível criar a pasta!
ru Не удалось создать папку!
sr Није могуће направити фасциклу!
zh 无法创建文件夹！
"""),
("File already exists", None, """
ca El fitxer ja existeix
cs Soubor již existuje
da Filen findes allerede
de Datei existiert bereits
es El archivo ya existe
fr Le fichier existe déjà
it Il file esiste già
ja ファイルは既に存在します
ko 파일이 이미 있습니다
nl Bestand bestaat al
pl Plik już istnieje
pt O arquivo já existe
ru Файл уже существует
sr Датотека већ постоји
zh 文件已存在
"""),
("There's already a file called: FLNM", None, """
ca Ja hi ha un fitxer anomenat: FLNM
cs Soubor s tímto názvem již existuje: FLNM
da Der findes allerede en fil med navnet: FLNM
de Es gibt bereits eine Datei namens: FLNM
es Ya existe un archivo llamado: FLNM
fr Il existe déjà un fichier nommé : FLNM
it Esiste già un file chiamato: FLNM
ja 同じ名前のファイルが既にあります：FLNM
ko 같은 이름의 파일이 이미 있습니다: FLNM
nl Er bestaat al een bestand met de naam: FLNM
pl Istnieje już plik o nazwie: FLNM
pt Já existe um arquivo chamado: FLNM
ru Файл с таким именем уже существует: FLNM
sr Већ постоји датотека под именом: FLNM
zh 已存在同名文件：FLNM
"""),
("Are you sure you want to overwrite it?", None, """
ca Segur que el vols sobreescriure?
cs Opravdu jej chcete přepsat?
da Er du sikker på, at du vil overskrive den?
de Soll sie wirklich überschrieben werden?
es ¿Seguro que quieres sobrescribirlo?
fr Voulez-vous vraiment l'écraser ?
it Sei sicuro di volerlo sovrascrivere?
ja 上書きしてもよろしいですか？
ko 덮어쓰시겠습니까?
nl Weet je zeker dat je het wilt overschrijven?
pl Czy na pewno chcesz go zastąpić?
pt Tem certeza de que deseja substituí-lo?
ru Вы действительно хотите его перезаписать?
sr Да ли сигурно желите да је замените?
zh 确定要覆盖它吗？
"""),
("Overwrite", None, """
ca Sobreescriu
cs Přepsat
da Overskriv
de Überschreiben
es Sobrescribir
fr Écraser
it Sovrascrivi
ja 上書き
ko 덮어쓰기
nl Overschrijven
pl Zastąp
pt Substituir
ru Перезаписать
sr Замени
zh 覆盖
"""),
("OK", None, """
ca D'acord
cs OK
da OK
de OK
es Aceptar
fr OK
it OK
ja OK
ko 확인
nl OK
pl OK
pt OK
ru ОК
sr У реду
zh 确定
"""),
("Cancel", None, """
ca Cancel·la
cs Zrušit
da Annuller
de Abbrechen
es Cancelar
fr Annuler
it Annulla
ja キャンセル
ko 취소
nl Annuleren
pl Anuluj
pt Cancelar
ru Отмена
sr Откажи
zh 取消
"""),
("Yes", None, """
ca Sí
cs Ano
da Ja
de Ja
es Sí
fr Oui
it Sì
ja はい
ko 예
nl Ja
pl Tak
pt Sim
ru Да
sr Да
zh 是
"""),
("No", None, """
ca No
cs Ne
da Nej
de Nein
es No
fr Non
it No
ja いいえ
ko 아니요
nl Nee
pl Nie
pt Não
ru Нет
sr Не
zh 否
"""),
("(no choices)", None, """
ca (cap opció)
cs (žádné možnosti)
da (ingen valgmuligheder)
de (keine Auswahl)
es (sin opciones)
fr (aucun choix)
it (nessuna scelta)
ja （選択肢なし）
ko (선택 항목 없음)
nl (geen keuzes)
pl (brak opcji)
pt (nenhuma opção)
ru (нет вариантов)
sr (нема избора)
zh （无选项）
"""),
]
