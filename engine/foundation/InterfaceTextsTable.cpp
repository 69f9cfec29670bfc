// Made by tools/MakeInterfaceTexts/make_interface_texts.py from interface_texts.tsv; do not edit.
#include "InterfaceTexts.h"

QString CAPTION_CLOSE = QStringLiteral("Закрыть");
QString CAPTION_ORIGINAL_1 = QStringLiteral("Исходный");
QString CAPTION_ORIGINAL_2 = QStringLiteral("Как в исходном файле");
QString CAPTION_MONO = QStringLiteral("Моно");
QString CAPTION_STEREO = QStringLiteral("Стерео");
QString CAPTION_SOUND_5_1 = QStringLiteral("5.1");
QString CAPTION_KBIT = QStringLiteral("кбит/с");
QString CAPTION_ORIG_SIZE = QStringLiteral("Исходный размер");
QString CAPTION_AUTO = QStringLiteral("Авто");
QString CAPTION_RECENT = QStringLiteral("Недавние");
QString CAPTION_FIND_RESULT = QStringLiteral("Результаты поиска");
QString CAPTION_USER_GROUP = QStringLiteral("Мои");
QString CAPTION_FIND_1 = QStringLiteral("Найдено");
QString CAPTION_FIND_2 = QStringLiteral("по запросу");
QString CAPTION_FIND_3 = QStringLiteral("совпадений");
QString CAPTION_NOT_RESULTS = QStringLiteral("Ничего не найдено");
QString CAPTION_NOT_FIND_1 = QStringLiteral("По запросу");
QString CAPTION_NOT_FIND_2 = QStringLiteral("ничего не найдено.");
QString CAPTION_NOT_FIND_3 = QStringLiteral("Попробуйте изменить запрос.");
QString CAPTION_EMPTY = QStringLiteral("Пусто");
QString CAPTION_FLV_HTML = QStringLiteral("HTML-код для вставки на сайт");
QString CAPTION_SHAPE_1 = QStringLiteral("Фигура");
QString CAPTION_SHAPE_2 = QStringLiteral("Фигура с градиентом");
QString CAPTION_LAYER_CLIPART = QStringLiteral("Клипарт");
QString CAPTION_LAYER_ELLIPSE = QStringLiteral("Овал");
QString CAPTION_LAYER_RECTANGLE = QStringLiteral("Прямоугольник");
QString CAPTION_LAYER_TRIANGLE = QStringLiteral("Треугольник");
QString CAPTION_LAYER_STAR = QStringLiteral("Звезда");
QString CAPTION_LAYER_IMAGE = QStringLiteral("Фото");
QString CAPTION_LAYER_TEXT = QStringLiteral("Текст");
QString CAPTION_LAYER_3D_TEXT = QStringLiteral("3D-текст");
QString CAPTION_LAYER_SHAPE = QStringLiteral("Фигура");
QString CAPTION_KEY_FRAME = QStringLiteral("Ключевой кадр");
QString CAPTION_DEFAULT_FILENAME = QStringLiteral("Проект 1");
QString CAPTION_MEMO_DVD_1 = QStringLiteral("Видео будет записано на DVD-диск.");
QString CAPTION_MEMO_DVD_2 = QStringLiteral("Вставьте чистый диск в привод.");
QString CAPTION_MEMO_DVD_3 = QStringLiteral("Запись займет несколько минут.");
QString CAPTION_FLV_PARAMS_1_INFO = QStringLiteral("Маленький размер файла, низкое качество");
QString CAPTION_FLV_PARAMS_2_INFO = QStringLiteral("Небольшой размер файла, среднее качество");
QString CAPTION_FLV_PARAMS_3_INFO = QStringLiteral("Оптимальное соотношение размера и качества");
QString CAPTION_FLV_PARAMS_4_INFO = QStringLiteral("Высокое качество, большой размер файла");
QString CAPTION_FLV_PARAMS_5_INFO = QStringLiteral("Наилучшее качество, очень большой файл");
QString CAPTION_MEMO_USER_VIDEO_1 = QStringLiteral("Задайте параметры видео вручную.");
QString CAPTION_HINT_FORMATS = QStringLiteral("Выберите формат видео");
QString CAPTION_HINT_DEVICES = QStringLiteral("Выберите устройство для просмотра");
QString CAPTION_HINT_SITES = QStringLiteral("Выберите сайт для публикации");
QString CAPTION_HINT_HD_1 = QStringLiteral("Видео высокой четкости");
QString CAPTION_HINT_HD_2 = QStringLiteral("для больших экранов");
QString CAPTION_ITEM_HD_1 = QStringLiteral("HD-видео 720p");
QString CAPTION_ITEM_HD_2 = QStringLiteral("Full HD-видео 1080p");
QString CAPTION_HINT_DIVX = QStringLiteral("Видео DivX для плееров и компьютеров");
QString CAPTION_HINT_XVID = QStringLiteral("Видео Xvid для плееров и компьютеров");
QString CAPTION_HINT_H264 = QStringLiteral("Видео H.264 для любых устройств");
QString CAPTION_NEXT = QStringLiteral("Далее");
QString CAPTION_CANCEL = QStringLiteral("Отмена");
QString CAPTION_STOP = QStringLiteral("Остановить");
QString CAPTION_CONVERT = QStringLiteral("Создать видео");
QString CAPTION_WRITEDVD = QStringLiteral("Записать DVD");
QString CAPTION_VIDEO_PAGE_CONVERT = QStringLiteral("Создание видео");
QString CAPTION_VIDEO_PAGE_FINISH = QStringLiteral("Готово");
QString CAPTION_VIDEO_PAGE_ERROR = QStringLiteral("Ошибка");
QString CAPTION_VIDEO_PAGE_SELDVD = QStringLiteral("Выбор привода");
QString CAPTION_VIDEO_PAGE_MENU = QStringLiteral("Меню диска");
QString CAPTION_VIDEO_PAGE_EDMENU = QStringLiteral("Редактор меню");
QString CAPTION_VIDEO_PAGE_MAIN = QStringLiteral("Создание видео");
QString CAPTION_FLV_CAPTION_1 = QStringLiteral("Видео для сайта");
QString CAPTION_FLV_CAPTION_2 = QStringLiteral("Видео для сайта создано");
QString CAPTION_QVX_FILTER = QStringLiteral("Файлы проектов");
QString CAPTION_ALL_FILTER = QStringLiteral("Все файлы");
QString CAPTION_IMG_FILTER = QStringLiteral("Все изображения");
QString CAPTION_MUS_FILTER = QStringLiteral("Музыкальный файлы");
QString CAPTION_FLV_OPEN_HTML = QStringLiteral("Открыть HTML-страницу");
QString CAPTION_STOPED = QStringLiteral("Остановлено");
QString CAPTION_VIDEO_IN_FORMAT = QStringLiteral("Видео в формате");
QString CAPTION_ELAPS_TIME = QStringLiteral("Прошло времени:");
QString CAPTION_TIME_LEFT = QStringLiteral("Осталось времени:");
QString CAPTION_SELECT_FOLDER = QStringLiteral("Выберите папку");
QString CAPTION_DVD_BAD_DISC = QStringLiteral("Диск не подходит для записи");
QString CAPTION_DVD_NOT_SUPPORT = QStringLiteral("Привод не поддерживает запись DVD");
QString CAPTION_FLV_PARAMS_1 = QStringLiteral("Низкое качество");
QString CAPTION_FLV_PARAMS_2 = QStringLiteral("Среднее качество");
QString CAPTION_FLV_PARAMS_3 = QStringLiteral("Хорошее качество");
QString CAPTION_FLV_PARAMS_4 = QStringLiteral("Высокое качество");
QString CAPTION_FLV_PARAMS_5 = QStringLiteral("Наилучшее качество");
QString CAPTION_ITEM_USER = QStringLiteral("Свои настройки");
QString CAPTION_FLV_FOLDER = QStringLiteral("Папка для сохранения");
QString CAPTION_DEFAULT_TEXT = QStringLiteral("ТЕКСТ");
QString CAPTION_ITEM_DVD_1 = QStringLiteral("DVD-диск");
QString CAPTION_ITEM_DVD_2 = QStringLiteral("Папка DVD на диске");
QString CAPTION_ADD_TEMPLATE_1 = QStringLiteral("Сохранить заставку");
QString CAPTION_ADD_TEMPLATE_2 = QStringLiteral("Название заставки:");
QString CAPTION_DEFAULT_NAME_TEMPL = QStringLiteral("Новый шаблон");
QString CAPTION_SAVE = QStringLiteral("Сохранить");
QString CAPTION_CREATE = QStringLiteral("Создать");
QString CAPTION_EDIT = QStringLiteral("Редактировать");
QString CAPTION_DELETE = QStringLiteral("Удалить");
QString CAPTION_ADD_TO_SHOW = QStringLiteral("Добавить в слайд-шоу");
QString CAPTION_SLIDE_EDITOR = QStringLiteral("Редактор слайда");
QString CAPTION_SLIDE_PREVIEW = QStringLiteral("Просмотр слайда");
QString CAPTION_DVD_OPEN_DISC = QStringLiteral("Открыть DVD-диск");
QString CAPTION_DVD_OPEN_PATHS = QStringLiteral("Открыть папку DVD");
QString CAPTION_DVD_OPEN_ISO = QStringLiteral("Открыть образ ISO");
QString CAPTION_FILTER_ISO = QStringLiteral("Образы дисков");
QString CAPTION_SELECT_DVD_FOLDER = QStringLiteral("Выберите папку DVD");
QString CAPTION_VOLUME_DVD = QStringLiteral("Метка диска");
QString CAPTION_VERSION = QStringLiteral("Версия");
QString CAPTION_AUTHOR = QStringLiteral("Авторские права");
QString CAPTION_MUSIC_FADERS = QStringLiteral("Громкость и эффекты");
QString CAPTION_EDITOR_SLIDE_TEMP = QStringLiteral("Редактор заставки");
QString CAPTION_FAVORITES_EDIT = QStringLiteral("Изменить");
QString CAPTION_FAVORITES_ADD = QStringLiteral("Добавить");
QString CAPTION_FAVORITES_NAME = QStringLiteral("Имя");
QString CAPTION_FAVORITES_PATH = QStringLiteral("Расположение");
QString CAPTION_DEF_FAVORITES_NAME = QStringLiteral("Избранное");
QString CAPTION_SLIDES_TO_PROJECT = QStringLiteral("Добавьте слайды в проект...");
QString CAPTION_SLIDES_OF_SHOW_1 = QStringLiteral("Слайд %d из %d");
QString CAPTION_SLIDES_OF_SHOW_2 = QStringLiteral("Всего слайдов %d");
QString CAPTION_APPLY_EFFECT = QStringLiteral("Применить к слайду");
QString CAPTION_UPDATE_PREVIEWS = QStringLiteral("Обновление превью слайдов");
QString CAPTION_MUSIC_SYNC = QStringLiteral("Синхронизировать");
QString CAPTION_RANDOM_TRANS = QStringLiteral("Случайные переходы");
QString CAPTION_RANDOM_EFFECTS = QStringLiteral("Случайные эффекты");
QString CAPTION_CLEAR_ANIMATION = QStringLiteral("Сбросить анимацию");
QString CAPTION_CAMERA_MODE = QStringLiteral("Управление камерой");
QString CAPTION_LAYERS_MODE = QStringLiteral("Управление слоями");
QString CAPTION_ANIMATION_CAMERA = QStringLiteral("Анимация камеры");
QString CAPTION_ANIMATION_LAYERS = QStringLiteral("Анимация");
QString CAPTION_ANIM_TITLE_CAMERA = QStringLiteral("Ключевые кадры для камеры:");
QString CAPTION_ANIM_TITLE_LAYERS = QStringLiteral("Ключевые кадры для анимации:");
QString CAPTION_AUDIO_SLIDE_NONE = QStringLiteral("(нет звука)");
QString CAPTION_AUDIO_FORMAT = QStringLiteral("Аудио в формате");
QString CAPTION_PAUSE_REC = QStringLiteral("Пауза");
QString CAPTION_RESUME_REC = QStringLiteral("Возобновить");
QString CAPTION_DEF_REC_NAME = QStringLiteral("Запись");
QString CAPTION_HINT_FULLSCREEN_1 = QStringLiteral("Нажмите Esc или дважды кликните,");
QString CAPTION_HINT_FULLSCREEN_2 = QStringLiteral("чтобы выйти из полноэкранного режима");
QString CAPTION_CONVERT_NO_FILES = QStringLiteral("Нет файлов для создания видео");
QString MSG_ERR_SAVE_PROJECT = QStringLiteral("Не удалось сохранить файл проекта. Возможно файл занят другой "
                                              "программой или отсуствуют права на запись файлов.");
QString MSG_ERR_NOT_FOUND_PROJECT = QStringLiteral("Файл проекта не найден.");
QString MSG_ERR_OPEN_PROJECT =
    QStringLiteral("Не удалось открыть файл как проект, возможно он имеет неверный формат или поврежден.");
QString MSG_QUE_RANDOM_TRANSITIONS = QStringLiteral("Заменить переходы у всех слайдов на случайные?");
QString MSG_QUE_CLEAR_SLIDES = QStringLiteral("Удалить все слайды из проекта?");
QString MSG_QUE_SAVE_PROJECT = QStringLiteral("Проект был изменен. Сохранить изменения?");
QString MSG_INF_INVALID_FRAME_SIZE =
    QStringLiteral("Неверный размер кадра. Ширина и высота должны быть кратны 2.");
QString MSG_VID_CONVERT_FINAL = QStringLiteral("Видео успешно создано!");
QString MSG_FLV_NCREATE_FOLDER = QStringLiteral("Не удалось создать папку для сохранения видео.");
QString MSG_QUE_STOP_VIDEO = QStringLiteral("Остановить создание видео?");
QString MSG_INF_BAD_SETTINGS_1 = QStringLiteral("Выбранные настройки видео не поддерживаются.");
QString MSG_INF_BAD_SETTINGS_2 = QStringLiteral("Ширина кадра должна быть не больше 4096 точек.");
QString MSG_INF_BAD_SETTINGS_3 = QStringLiteral("Высота кадра должна быть не больше 4096 точек.");
QString MSG_INF_BAD_SETTINGS_4 = QStringLiteral("Частота кадров должна быть от 1 до 60.");
QString MSG_INF_BAD_SETTINGS_5 = QStringLiteral("Проверьте настройки и попробуйте снова.");
QString MSG_ERR_DVD_NOT_INIT = QStringLiteral("Не удалось подготовить запись DVD.");
QString MSG_INF_NONE_DEVICES = QStringLiteral("Не найдено ни одного привода для записи дисков.");
QString MSG_ERR_FLV_NFOUND_FILES = QStringLiteral("Не найдены файлы для создания видео.");
QString MSG_ERR_NOT_FOUND_QVXEXE =
    QStringLiteral("Не найден файл для сохранения видео! Требуется переустановка программы!");
QString MSG_ERR_NOT_ADD_MUSIC =
    QStringLiteral("Не удалось добавить файлы музыки. Убедитесь, что наушники или динамики подключены.");
QString MSG_QUE_CLEAR_MUSIC = QStringLiteral("Очистить список музыки?");
QString MSG_QUE_MUSIC_SYNC_TEXT_1 =
    QStringLiteral("Данная функция позволяет синхронизировать Ваше слайд-шоу с музыкой. В результате "
                   "длительность каждого слайда будет");
QString MSG_QUE_MUSIC_SYNC_TEXT_2 = QStringLiteral("Продолжить?");
QString MSG_QUE_DELETE_KEYFRAME = QStringLiteral("Удалить текущий ключевой кадр?");
QString MSG_INF_NOT_SELECTED_LAYER = QStringLiteral("Для добавления анимации выберите нужный слой.");
QString MSG_QUE_DELETE_LAYER = QStringLiteral("Удалить текущий выделенный слой?");
QString MSG_QUE_ADD_KEYFRAME = QStringLiteral("Добавить ключевой кадр для данного времени?");
QString MSG_ERR_FOUND_TEMPLATE = QStringLiteral("Шаблон с таким именем уже существует.");
QString MSG_ERR_NAME_TEMPLATE =
    QStringLiteral("Имя шаблона не должно содержать следующих знаков:\r\n\\ / : * ? \" < > | '");
QString MSG_ERR_NO_LOAD_TEMPLATE = QStringLiteral("Не удалось загрузить слайд из шаблона.");
QString MSG_QUE_DELETE_TEMPLATE_1 =
    QStringLiteral("Вы действительно хотите удалить данную заставку из коллекции?");
QString MSG_QUE_DELETE_TEMPLATE_2 =
    QStringLiteral("После удаления заставка будет некорректно отображаться в ранее сохраненных проектах.");
QString MSG_INF_NOT_STRETCH_FIT =
    QStringLiteral("На выделенном слайде более одной фотографии, операция невозможна.");
QString MSG_ERR_NOT_LOAD_DVD = QStringLiteral("Не удалось загрузить шаблон меню DVD.");
QString MSG_ERR_NOT_INVALID_DVD = QStringLiteral("Шаблон меню DVD поврежден.");
QString MSG_ERR_NOT_LOAD_FILE = QStringLiteral("Не удалось загрузить файл, возможно он поврежден.");
QString MSG_ERR_NOT_SAVE_DVD = QStringLiteral("Не удалось сохранить шаблон меню DVD.");
QString MSG_INF_SAVE_DVD_OK = QStringLiteral("Шаблон меню DVD сохранен.");
QString MSG_QUE_DELETE_DVD_TEMPLATE = QStringLiteral("Удалить выбранный шаблон меню DVD?");
QString MSG_ERR_DVD_NOT_FOUND = QStringLiteral("DVD-привод не найден.");
QString MSG_ERR_DVD_MODULE_NONE = QStringLiteral("Модуль записи DVD не установлен.");
QString MSG_INF_DVD_COMPLETE = QStringLiteral("Запись DVD завершена!");
QString MSG_ERR_DVD_ERROR = QStringLiteral("При записи DVD произошла ошибка.");
QString MSG_ERR_DVD_NOT_ADD = QStringLiteral("Не удалось добавить файлы на диск.");
QString MSG_ERR_DVD_NOT_REC = QStringLiteral("Не удалось записать диск.");
QString MSG_QUE_SAVE_SLIDE = QStringLiteral("Слайд был изменен. Сохранить изменения?");
QString MSG_QUE_SAVE_SLIDE_TEMPLATE = QStringLiteral("Заставка была изменена. Сохранить изменения?");
QString MSG_ERR_FOLDER_FOUND = QStringLiteral("Не удается найти указанную папку.");
QString MSG_QUE_CLEAR_FAVORITES = QStringLiteral("Очистить список избранных папок?");
QString MSG_QUE_APPLY_EFFECTS = QStringLiteral(
    "Эффекты применяются только для простых слайдов с одним фото. Разделить сложные слайды на простые?");
QString MSG_ERR_READ_EFFECT = QStringLiteral("Не удалось прочитать файл эффекта.");
QString MSG_QUE_RANDOM_EFFECTS = QStringLiteral("Будут применены случайные эффекты для всех слайдов. Сложные "
                                                "слайды будут заменены на простые с одним фото. Продолжить?");
QString MSG_ERR_NOT_CHECK_UPDATES = QStringLiteral("Не удалось проверить наличие обновлений.");
QString MSG_INF_NONE_NEW_VERSION = QStringLiteral("У вас установлена последняя версия программы.");
QString MSG_QUE_CLEAR_ANIMATION_1 =
    QStringLiteral("Вся анимация слоев на выделенном слайде будет очищена. Продолжить?");
QString MSG_QUE_CLEAR_ANIMATION_2 =
    QStringLiteral("Вся анимация слоев на выделенных слайдах будет очищена. Продолжить?");
QString MSG_QUE_OPEN_BACKUP =
    QStringLiteral("Для данного проекта была создана резервная копия. Загрузить ее?");
QString MSG_QUE_CREATE_BACKUP =
    QStringLiteral("Предыдущий новый проект не был сохранен, загрузить его резервную копию?");
QString MSG_QUE_CREATE_OPEN_BACKUP =
    QStringLiteral("Предыдущий проект не был сохранен, загрузить его резервную копию?");
QString MSG_QUE_CAMERA_RESET = QStringLiteral("Сбросить текущие параметры камеры?");
QString MSG_QUE_AUDIO_SLIDE_CLEAR = QStringLiteral("Удалить звук слайда?");
QString MSG_QUE_AUDIO_TRANS_CLEAR = QStringLiteral("Удалить звук перехода?");
QString MSG_ERR_LOAD_LIBAV = QStringLiteral("Не удалось загрузить модули FFmpeg.");
QString MSG_ERR_START_RECORD =
    QStringLiteral("Не удалось запустить запись с микрофона, возможно он не подключен.");
QString MSG_ERR_WRITE_RECORD = QStringLiteral("Запись в указанный файл недоступна. Возможно он открыт в "
                                              "другой программе, либо нет доступа на запись данных.");
QString MSG_ERR_PROC_RECORD = QStringLiteral("В процессе записи произошла ошибка");
QString MSG_WAR_CONVERT_NO_FILES =
    QStringLiteral("Некоторые файлы проекта не найдены. Они не попадут в видео.");
QString MSG_QUE_KEY_FRAME_RESET = QStringLiteral("Сбросить текущие параметры ключевого кадра?");
QString CAPTION_MODE_SNOW = QStringLiteral("Эффекты слайда");
QString CAPTION_PAGE_SNOW = QStringLiteral("Эффекты");
QString CAPTION_PAGE_LAYERS = QStringLiteral("Слои");
QString CAPTION_SNOW_PARAMS_USER = QStringLiteral("Пользовательские параметры");
QString CAPTION_SNOW_PARAMS_CAP = QStringLiteral("Сохранить параметры");
QString CAPTION_SNOW_PARAMS_TITLE = QStringLiteral("Введите имя пресета:");
QString CAPTION_SNOW_DEF_PARAMS = QStringLiteral("Новый пресет");
QString CAPTION_FINISH_DONE = QStringLiteral("Готово");
QString CAPTION_WIZARD_PAGE_1 = QStringLiteral("Выберите шаблон для слайд-шоу");
QString CAPTION_WIZARD_PAGE_2 = QStringLiteral("Выберите фотографии");
QString CAPTION_WIZARD_PAGE_3 = QStringLiteral("Выберите фоновую музыку");
QString CAPTION_WIZARD_ALL_FOLDERS = QStringLiteral("Все");
QString CAPTION_LAYER_PARTICLES = QStringLiteral("Эффект свечения");
QString CAPTION_PARTIC_PARAMS_USER = QStringLiteral("Пользовательские параметры");
QString CAPTION_PARTIC_WRITE_TEXT = QStringLiteral("Введите здесь свой текст...");
QString CAPTION_PARTIC_PARAMS_CAP = QStringLiteral("Сохранить параметры");
QString CAPTION_PARTIC_PARAMS_TITLE = QStringLiteral("Введите имя пресета:");
QString CAPTION_PARTIC_DEF_PARAMS = QStringLiteral("Новый пресет");
QString CAPTION_COLORS_PARAMS_USER = QStringLiteral("Пользовательские цвета");
QString CAPTION_PART_HINT_ANGLE = QStringLiteral("Угол разлета частиц");
QString CAPTION_PART_ALL_FOLDERS = QStringLiteral("Все эффекты свечения");
QString CAPTION_ALL_CATEGORYS = QStringLiteral("Все темы");
QString CAPTION_CLIPART_CATEGORY_1 = QStringLiteral("Животные");
QString CAPTION_CLIPART_CATEGORY_2 = QStringLiteral("Авто");
QString CAPTION_CLIPART_CATEGORY_3 = QStringLiteral("Красота");
QString CAPTION_CLIPART_CATEGORY_4 = QStringLiteral("Образование");
QString CAPTION_CLIPART_CATEGORY_5 = QStringLiteral("Цветы");
QString CAPTION_CLIPART_CATEGORY_6 = QStringLiteral("Еда");
QString CAPTION_CLIPART_CATEGORY_7 = QStringLiteral("Медицина");
QString CAPTION_CLIPART_CATEGORY_8 = QStringLiteral("Романтика");
QString CAPTION_CLIPART_CATEGORY_9 = QStringLiteral("Спорт");
QString CAPTION_CLIPART_CATEGORY_10 = QStringLiteral("Техника");
QString CAPTION_CLIPART_CATEGORY_11 = QStringLiteral("Туризм");
QString CAPTION_CLIPART_CATEGORY_12 = QStringLiteral("Зима");
QString CAPTION_CLIPART_CATEGORY_13 = QStringLiteral("Разное");
QString CAPTION_PLAY_SHOW_TEMPLATE = QStringLiteral("Посмотреть видео");
QString MSG_QUE_NEW_SNOW = QStringLiteral("Добавить новый эффект на слайд?");
QString MSG_QUE_DEL_SNOW_PARAMS = QStringLiteral("Удалить выбранный пресет?");
QString MSG_QUE_REPLACE_SNOW_PARAMS = QStringLiteral("Пресет с таким именем уже существует. Заменить?");
QString MSG_QUE_DELETE_SNOW = QStringLiteral("Удалить текущий эффект для слайда?");
QString MSG_ERR_NOT_LOAD_TEMPLATE =
    QStringLiteral("Не удалось загрузить файл шаблона, возможно он поврежден или перемещен.");
QString MSG_INF_NOT_FOUND_IN_DIR = QStringLiteral("Не удалось найти файлы изображений в выбранной папке.");
QString MSG_QUE_CLEAR_WIZARD_PHOTOS = QStringLiteral("Очистить весь список фотографий?");
QString MSG_QUE_DEL_PART_PARAMS = QStringLiteral("Удалить выбранный пресет?");
QString MSG_QUE_PART_REPLACE_PARAMS = QStringLiteral("Пресет с таким именем уже существует. Заменить?");
QString CAPTION_PRODUCT_NAME = QStringLiteral("Pictavio PRO");
QString EVENT_NEW_TEMPLATES_TITLE = QStringLiteral("Доступны новые шаблоны и эффекты!");
QString EVENT_NEW_TEMPLATES_TEXT = QStringLiteral(
    "Свыше 100 коллекций стильных шаблонов слайд-шоу и спецэффектов. Посмотрите каталог на сайте!");
QString EVENT_SOCIAL_TITLE = QStringLiteral("Подпишитесь на нашу группу ВКонтакте");
QString EVENT_SOCIAL_TEXT =
    QStringLiteral("Хотите первыми узнавать о новых версиях Pictavio, смотреть полезные видеоуроки и "
                   "участвовать в конкурсах с ценными призами? Подписывайтесь!");
QString CAPTION_CLEAR_MUSIC = QStringLiteral("Очистить всю музыку");
QString CAPTION_CLEAR_RECORDS = QStringLiteral("Очистить комментарии");
QString CAPTION_MUSIC_ALL_LENGTH = QStringLiteral("Общая длительность музыки");
QString CAPTION_RECORDS_ALL_LENGTH = QStringLiteral("Общая длительность комментариев");
QString CAPTION_AUDIO_PAGE_SHOW_TIME = QStringLiteral("Общая длительность слайд-шоу");
QString CAPTION_REC_PLAY = QStringLiteral("Прослушать");
QString CAPTION_REC_STOP = QStringLiteral("Остановить");
QString CAPTION_ADD_REC_TO_PROJECT = QStringLiteral("Добавить к проекту");
QString CAPTION_UPDATES_DOWNLOAD = QStringLiteral("Скачать обновление");
QString CAPTION_UPDATES_NEW_FEATURES = QStringLiteral("Что нового");
QString CAPTION_PARAMS = QStringLiteral("Параметры");
QString CAPTION_TL_ADD_FRAME = QStringLiteral("Перетащите фото сюда");
QString CAPTION_TL_CUT_MUSIC = QStringLiteral("Обрезать аудио");
QString CAPTION_TL_DURATION = QStringLiteral("Время слайда");
QString CAPTION_TL_TRANS_DURATION = QStringLiteral("Время перехода");
QString CAPTION_TL_FOR_RECORDS = QStringLiteral("Дважды кликните для записи с микрофона");
QString CAPTION_TL_FOR_MUSIC = QStringLiteral("Дважды кликните для добавления музыки");
QString CAPTION_TL_STAR_BUTTON = QStringLiteral("Редактировать слайд");
QString CAPTION_TL_TEXT_BUTTON = QStringLiteral("Выбрать звуки для слайда");
QString CAPTION_TL_STORYBOARD = QStringLiteral("Слайды");
QString CAPTION_TL_TIME_LINE = QStringLiteral("Шкала времени");
QString CAPTION_TL_TIME_SEC = QStringLiteral(" сек.");
QString MSG_QUE_CLEAR_RECORDS = QStringLiteral("Очистить список голосовых комментариев?");
QString CAPTION_APPLY_TEXT_STYLE = QStringLiteral("Применить стиль");
QString CAPTION_PLAYER_SOUND_OFF = QStringLiteral("Выключить звук");
QString CAPTION_PLAYER_SOUND_ON = QStringLiteral("Включить звук");
QString CAPTION_CUT_VIDEO_TIME_1 = QStringLiteral("Исходное время:");
QString CAPTION_CUT_VIDEO_TIME_2 = QStringLiteral("После обрезки:");
QString CAPTION_VIEW_VIDEO = QStringLiteral("Просмотр видео");
QString CAPTION_TIMELINE_ADD_FILES = QStringLiteral("Перетащите\r\nфото или видео\r\nиз списка выше");
QString CAPTION_COLLAGE_TITLE_1 = QStringLiteral("Выберите фотографии для коллажа:");
QString CAPTION_COLLAGE_TITLE_2 = QStringLiteral("Выберите видео для коллажа:");
QString CAPTION_COLLAGE_TITLE_3 = QStringLiteral("Выберите фото и видео для коллажа:");
QString CAPTION_COLLAGE_SUBTITLE_1 =
    QStringLiteral("Также вы можете добавить или заменить фотографии позже.");
QString CAPTION_COLLAGE_SUBTITLE_2 = QStringLiteral("Также вы можете добавить или заменить видео позже.");
QString CAPTION_COLLAGE_SUBTITLE_3 =
    QStringLiteral("Также вы можете добавить или заменить фото и видео позже.");
QString CAPTION_COLLAGE_DEL_1 = QStringLiteral("Убрать фото");
QString CAPTION_COLLAGE_DEL_2 = QStringLiteral("Убрать видео");
QString CAPTION_COLLAGE_DEL_3 = QStringLiteral("Убрать из списка");
QString CAPTION_COLLAGES_OTHERS = QStringLiteral("Еще коллажи...");
QString CAPTION_VIDEO_FILTER_1 = QStringLiteral("Все форматы видео");
QString CAPTION_VIDEO_FILTER_2 = QStringLiteral("-видео");
QString MSG_INF_APPLY_EFFECTS_VIDEO = QStringLiteral("Эффекты применяются только для слайдов с фото.");
QString MSG_QUE_APPLY_EFFECTS_VIDEO =
    QStringLiteral("Эффекты применятся только для слайдов с фото. Продолжить?");
QString CAPTION_PHOTO_TITLE = QStringLiteral("Фото");
QString CAPTION_GIF_TITLE = QStringLiteral("GIF-анимация");
QString CAPTION_ANIM_TEXT_ADD_ANIM = QStringLiteral("Добавить анимацию");
QString CAPTION_ANIM_TEXT_EDIT_ANIM = QStringLiteral("Применить");
QString CAPTION_ANIM_TEXT_ADD_LAYER_1 = QStringLiteral("Выбрать стиль");
QString CAPTION_ANIM_TEXT_ADD_LAYER_2 = QStringLiteral("Применить анимацию");
QString CAPTION_ANIM_TEXT_ADD_LAYER_3 = QStringLiteral("Добавить на слайд");
QString CAPTION_ANIM_TEXT_ADD_LAYER_4 = QStringLiteral("Применить стиль");
QString CAPTION_ANIM_TEXT_RANDOM_1 = QStringLiteral("Переместить за пределы экрана влево");
QString CAPTION_ANIM_TEXT_RANDOM_2 = QStringLiteral("Переместить за пределы экрана вправо");
QString CAPTION_ANIM_TEXT_RANDOM_3 = QStringLiteral("Переместить за пределы экрана вверх");
QString CAPTION_ANIM_TEXT_RANDOM_4 = QStringLiteral("Переместить за пределы экрана вниз");
QString CAPTION_ANIM_TEXT_RANDOM_5 = QStringLiteral("Случайная позиция по X");
QString CAPTION_ANIM_TEXT_RANDOM_6 = QStringLiteral("Случайная позиция по Y");
QString CAPTION_ANIM_TEXT_RANDOM_7 = QStringLiteral("Случайная позиция по Z");
QString CAPTION_ANIM_TEXT_RANDOM_8 = QStringLiteral("Случайный угол по осям OYZ");
QString CAPTION_ANIM_TEXT_RANDOM_9 = QStringLiteral("Случайный угол по осям OXZ");
QString CAPTION_ANIM_TEXT_RANDOM_10 = QStringLiteral("Случайный угол по осям OXY");
QString CAPTION_ANIM_TEXT_RANDOM_11 = QStringLiteral("Случайный цвет (R-value)");
QString CAPTION_ANIM_TEXT_RANDOM_12 = QStringLiteral("Случайный цвет (G-value)");
QString CAPTION_ANIM_TEXT_RANDOM_13 = QStringLiteral("Случайный цвет (B-value)");
QString CAPTION_ANIM_TEXT_RANDOM_14 = QStringLiteral("Случайный уровень прозрачности");
QString CAPTION_ANIM_TEXT_RANDOM_15 = QStringLiteral("Случайный масштаб");
QString CAPTION_STOP_FRAME_FILTER_1 = QStringLiteral("Файлы JPEG");
QString CAPTION_STOP_FRAME_FILTER_2 = QStringLiteral("Файлы PNG");
QString CAPTION_STOP_FRAME_FILTER_3 = QStringLiteral("Файлы BMP");
QString MSG_QUE_ANIM_TEXT_DEL_ANIM = QStringLiteral("Удалить этот пункт анимации?");
QString MSG_INF_MAX_VIDEO_LAYERS_1 = QStringLiteral("На слайде уже слишком много видео.");
QString MSG_INF_MAX_VIDEO_LAYERS_2 = QStringLiteral("Одновременно можно использовать не больше");
QString MSG_INF_MAX_VIDEO_LAYERS_3 = QStringLiteral("видеослоев.");
QString CAPTION_MUSIC_COLLECTION_FORM = QStringLiteral("Коллекция музыки");
QString CAPTION_MUSIC_COLLECTION_TITLE = QStringLiteral("Выберите музыку для слайд-шоу");
QString CAPTION_MUSIC_COLLECTION_BUTTON = QStringLiteral("Коллекция музыки");
QString CAPTION_VID_CONVERT_FINAL_ABORTED = QStringLiteral("Создание видео прервано.");
QString CAPTION_BACKGROUND_ALL_CATEGORYS = QStringLiteral("Все изображения");
QString CAPTION_BACKGROUND_CATEGORY_1 = QStringLiteral("Современные");
QString CAPTION_BACKGROUND_CATEGORY_2 = QStringLiteral("Необычные");
QString CAPTION_BACKGROUND_CATEGORY_3 = QStringLiteral("Универсальные");
QString CAPTION_BACKGROUND_CATEGORY_4 = QStringLiteral("Яркие");
QString CAPTION_HINT_VOLUME_OFF = QStringLiteral("Выключить звук");
QString CAPTION_HINT_VOLUME_ON = QStringLiteral("Включить звук");
QString CAPTION_EXPORT_SELECT_FOLDER = QStringLiteral("Выберите папку для сохранения проекта и файлов...");
QString CAPTION_HINT_TV = QStringLiteral("Видео для просмотра на телевизоре");
QString CAPTION_TV_GROUP = QStringLiteral("Телевизоры");
QString MSG_QUE_RANDOM_SLIDES = QStringLiteral("Перемешать все слайды в случайном порядке?");
QString MSG_INF_EXPORT_PROJECT_FINISH = QStringLiteral("Сохранение проекта завершено.");
QString MSG_ERR_EXPORT_PROJECT = QStringLiteral("Возникли ошибки при сохранении проекта.");
QString MSG_QUE_WATERMARK_SET_DEFAULT = QStringLiteral("Вернуть водяной знак по умолчанию?");
QString MSG_INF_NOT_ADD_FILES =
    QStringLiteral("Не удалось добавить следующие файлы, возможно они были удалены или перемещены.");
QString CAPTION_UNINSTALL = QStringLiteral("Удалить программу");
QString CAPTION_LAYER_SLIDE_1 = QStringLiteral("Начальный слайд");
QString CAPTION_LAYER_SLIDE_2 = QStringLiteral("Финальный слайд");
QString CAPTION_TRANSITIONS_1 = QStringLiteral("Стандартные");
QString CAPTION_TRANSITIONS_2 = QStringLiteral("3D-переходы");
QString CAPTION_TRANSITIONS_3 = QStringLiteral("Градиенты");
QString CAPTION_TRANSITIONS_4 = QStringLiteral("Двойные");
QString CAPTION_DEF_TRANS_CATEGORY_NAME = QStringLiteral("Переходы");
QString CAPTION_EDITOR_TRANSITIONS_TEMP = QStringLiteral("Редактор перехода");
QString CAPTION_NEW_TRANSITIONS = QStringLiteral("Создать свои переходы");
QString CAPTION_LAYER_SLIDE_FOR_PREVIEW_1 = QStringLiteral("Слайд №1");
QString CAPTION_LAYER_SLIDE_FOR_PREVIEW_2 = QStringLiteral("Слайд №2");
QString CAPTION_EDITOR_VIDEO_TITLE_1 = QStringLiteral("Видео");
QString CAPTION_EDITOR_VIDEO_TITLE_2 =
    QStringLiteral("Как создать свой переход: посмотрите короткий видеоурок.");
QString CAPTION_PHOTO_TITLE_REFLECT = QStringLiteral("Фото с отражением");
QString CAPTION_GIF_TITLE_REFLECT = QStringLiteral("GIF-анимация с отражением");
QString CAPTION_USER_TEMPLATE_SHOWS = QStringLiteral("Пользовательские");
QString CAPTION_SUNLIGHT_ALL_CATEGORYS = QStringLiteral("Все эффекты");
QString CAPTION_SUNLIGHT_CATEGORY_1 = QStringLiteral("Засветки");
QString CAPTION_SUNLIGHT_CATEGORY_2 = QStringLiteral("Цветные");
QString CAPTION_SUNLIGHT_CATEGORY_3 = QStringLiteral("Старинные");
QString CAPTION_LAYER_SUNLIGHT = QStringLiteral("Засветки и текстуры");
QString CAPTION_COLOR_DIALOG_1 = QStringLiteral("Добавить в набор");
QString CAPTION_COLOR_DIALOG_2 = QStringLiteral("Определить цвет с помощью пипетки");
QString CAPTION_COLOR_DIALOG_3 = QStringLiteral("Основные цвета:");
QString CAPTION_COLOR_DIALOG_4 = QStringLiteral("Дополнительные цвета:");
QString CAPTION_COLOR_DIALOG_5 = QStringLiteral("Выбор цвета");
QString CAPTION_COLOR_DIALOG_6 = QStringLiteral("Красный:");
QString CAPTION_COLOR_DIALOG_7 = QStringLiteral("Зеленый:");
QString CAPTION_COLOR_DIALOG_8 = QStringLiteral("Синий:");
QString CAPTION_COLOR_DIALOG_9 = QStringLiteral("Hex:");
QString CAPTION_OK = QStringLiteral("OK");
QString CAPTION_SAVE_SHOW_TEMPLATE = QStringLiteral("Сохранить");
QString CAPTION_FILTER_GIF = QStringLiteral("Файлы GIF");
QString CAPTION_DLG_WARNING = QStringLiteral("Предупреждение");
QString CAPTION_DLG_ERROR = QStringLiteral("Ошибка");
QString CAPTION_DLG_INFORMATION = QStringLiteral("Информация");
QString CAPTION_DLG_CONFIRM = QStringLiteral("Вопрос");
QString CAPTION_DLG_YES = QStringLiteral("Да");
QString CAPTION_DLG_NO = QStringLiteral("Нет");
QString CAPTION_DLG_OK = QStringLiteral("OK");
QString CAPTION_DLG_CANCEL = QStringLiteral("Отмена");
QString CAPTION_DLG_HELP = QStringLiteral("Справка");
QString CAPTION_DLG_ABORT = QStringLiteral("Прервать");
QString CAPTION_DLG_RETRY = QStringLiteral("Повторить");
QString CAPTION_DLG_IGNORE = QStringLiteral("Игнорировать");
QString CAPTION_DLG_ALL = QStringLiteral("Все");
QString CAPTION_DLG_NOTOALL = QStringLiteral("Нет для всех");
QString CAPTION_DLG_YESTOALL = QStringLiteral("Да для всех");
QString CAPTION_DLG_CLOSE = QStringLiteral("Закрыть");
QString MSG_QUE_SAVE_TRANSITION_TEMPLATE = QStringLiteral("Переход был изменен. Сохранить изменения?");
QString MSG_QUE_DELETE_TRANS_1 =
    QStringLiteral("Вы действительно хотите удалить данный переход из коллекции?");
QString MSG_QUE_DELETE_TRANS_2 =
    QStringLiteral("После удаления переход будет некорректно отображаться в ранее сохраненных проектах.");
QString MSG_ERR_BAD_WIPECRAFTER_PATH =
    QStringLiteral("Cannot find Vistaloom 3D components.\r\nTry reinstalling the software.");
QString MSG_ERR_TRANS_NOT_FOUND = QStringLiteral("Не удалось найти файл перехода.");
QString MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE =
    QStringLiteral("Невозможно сохранить как шаблон слайд-шоу, не хватает слайдов со слоями, на которых "
                   "можно заменить фото JPG или JPEG.");
QString MSG_INF_SAVE_SHOW_AS_TEMPLATE_OK =
    QStringLiteral("Шаблон слайд-шоу за 5 минут успешно сохранен в категорию ");
QString MSG_ERR_SAVE_SHOW_AS_TEMPLATE_SLIDES = QStringLiteral("Недостаточно слайдов для сохранения шаблона.");
QString CAPTION_WIZARD_RECOMMENDED_1 = QStringLiteral("Рекомендуем добавить %d фото");
QString CAPTION_WIZARD_RECOMMENDED_2 = QStringLiteral("Рекомендуем добавить еще %d фото");
QString CAPTION_WIZARD_RECOMMENDED_3 = QStringLiteral("Добавлено достаточно фото");
QString CAPTION_WIZARD_RECOMMENDED_1_PL = QStringLiteral("Рекомендуем добавить %d фото");
QString CAPTION_WIZARD_RECOMMENDED_2_PL = QStringLiteral("Рекомендуем добавить еще %d фото");
QString CAPTION_WIZARD_RECOMMENDED_3_PL = QStringLiteral("Добавлено достаточно фото");
QString CAPTION_EDIT_SLIDE_COPY_STR_1 = QStringLiteral(" - копия");
QString CAPTION_EDIT_SLIDE_COPY_STR_2 = QStringLiteral("Дублировать");
QString CAPTION_EDIT_SLIDE_COPY_STR_3 = QStringLiteral("Дублировать");
QString CAPTION_EMPTY_TEMPLATES = QStringLiteral("(пусто)");
QString CAPTION_PREVIEW_LAYERS_SHOW = QStringLiteral("Показать эскизы");
QString CAPTION_PREVIEW_LAYERS_HIDE = QStringLiteral("Скрыть эскизы");
QString CAPTION_UNIVERAL_FOLDER_5MIN = QStringLiteral("Универсальные");
QString MSG_QUE_DEL_SHOW_TEMPLATE = QStringLiteral("Удалить выбранный шаблон слайд-шоу?");
QString EVENT_TITLE_VIDEO_COURSE = QStringLiteral("Видеокурс");
QString EVENT_TEXT_VIDEO_COURSE = QStringLiteral("Научитесь создавать яркие слайд-шоу за несколько уроков.");
QString EVENT_TITLE_NEW_TEMPLATES = QStringLiteral("Новые шаблоны");
QString EVENT_TEXT_NEW_TEMPLATES = QStringLiteral("Появились новые шаблоны для ваших слайд-шоу.");
QString EVENT_TITLE_NEW_VERSION_1 = QStringLiteral("Новая версия");
QString EVENT_TEXT_NEW_VERSION_1 = QStringLiteral("Вышла новая версия программы.");
QString EVENT_TEXT_NEW_VERSION_2 = QStringLiteral("Узнайте, что в ней нового.");
QString EVENT_TITLE_SOCIAL = QStringLiteral("Мы в соцсетях");
QString EVENT_TEXT_SOCIAL = QStringLiteral("Присоединяйтесь к нам: идеи, уроки и новости.");
QString CAPTION_CONVERT_NOT_RESPONDING_2 =
    QStringLiteral("Создание видео занимает больше времени, чем обычно. Подождите, пожалуйста.");
QString CAPTION_MUSIC_LIB_MAIN = QStringLiteral("Каталог музыки");
QString CAPTION_MUSIC_CATEGORY_FIRST_1 = QStringLiteral("Каталог музыки");
QString CAPTION_MUSIC_CATEGORY_CATEGORIES_1 = QStringLiteral("Категории");
QString CAPTION_MUSIC_CATEGORY_GENRES_1 = QStringLiteral("Жанры");
QString CAPTION_MUSIC_CATEGORY_TEMPO_1 = QStringLiteral("Темп");
QString CAPTION_MUSIC_CATEGORY_TIME_1 = QStringLiteral("Длительность");
QString CAPTION_MUSIC_CATEGORY_MOODS_1 = QStringLiteral("Настроение");
QString CAPTION_MUSIC_CATEGORY_VOCAL_1 = QStringLiteral("Вокал");
QString CAPTION_MUSIC_CATEGORY_RATING_1 = QStringLiteral("Оценка");
QString CAPTION_MUSIC_CATEGORY_FIRST_2 = QStringLiteral("Каталог музыки");
QString CAPTION_MUSIC_CATEGORY_CATEGORIES_2 = QStringLiteral("Категория");
QString CAPTION_MUSIC_CATEGORY_GENRES_2 = QStringLiteral("Жанр");
QString CAPTION_MUSIC_CATEGORY_TEMPO_2 = QStringLiteral("Темп");
QString CAPTION_MUSIC_CATEGORY_TIME_2 = QStringLiteral("Длительность");
QString CAPTION_MUSIC_CATEGORY_MOODS_2 = QStringLiteral("Настроение");
QString CAPTION_MUSIC_CATEGORY_VOCAL_2 = QStringLiteral("Вокал");
QString CAPTION_MUSIC_CATEGORY_RATING_2 = QStringLiteral("Оценка");
QString CAPTION_MUSIC_ALL_TRACKS = QStringLiteral("Все треки");
QString CAPTION_MUSIC_FAV_TRACKS = QStringLiteral("Избранное");
QString CAPTION_MUSIC_USER_TRACKS = QStringLiteral("Моя коллекция");
QString CAPTION_MUSIC_SEARCH_1 = QStringLiteral("Поиск: найдено %d треков");
QString CAPTION_MUSIC_SEARCH_2 = QStringLiteral("Поиск: найден %d трек");
QString CAPTION_MUSIC_SEARCH_3 = QStringLiteral("Поиск: найдено %d трека");
QString CAPTION_MUSIC_DURATION = QStringLiteral("Длительность");
QString CAPTION_MUSIC_EMPTY_1 = QStringLiteral("(пусто)");
QString CAPTION_MUSIC_EMPTY_2 = QStringLiteral("Треки не найдены...");
QString CAPTION_MUSIC_FILTER_OPEN_DIALOG = QStringLiteral("Музыкальный файлы");
QString CAPTION_MUSIC_FAVORITES_ON = QStringLiteral("Добавить в избранное");
QString CAPTION_MUSIC_FAVORITES_OFF = QStringLiteral("Убрать из избранного");
QString CAPTION_MUSIC_PLAY_HINT_1 = QStringLiteral("Пауза");
QString CAPTION_MUSIC_PLAY_HINT_2 = QStringLiteral("Воспроизвести");
QString MSG_MUSIC_FILE_NOT_DOWNLOAD_1 = QStringLiteral("Не удалось найти указанный файл в каталоге музыки.");
QString MSG_MUSIC_QUE_DEL_MY_COLLECTION = QStringLiteral("Удалить выбранные треки из моей коллекции?");
QString MSG_MUSIC_NOT_ACCESS = QStringLiteral(
    "Не удалось получить доступ к каталогу. Возможно, отсутствует подключение к сети Интернет.");
QString MSG_MUSIC_SUPPORT = QStringLiteral("Обратитесь в службу технической поддержки.");
QString CAPTION_LAYER_MASK = QStringLiteral("Маска");
QString CAPTION_SHOW_HIDE_LAYERS_FORM_1 = QStringLiteral("Появление слоя");
QString CAPTION_SHOW_HIDE_LAYERS_FORM_2 = QStringLiteral("Скрытие слоя");
QString CAPTION_SHOW_HIDE_LAYERS_FORM_3 = QStringLiteral("Включить анимацию появления слоя");
QString CAPTION_SHOW_HIDE_LAYERS_FORM_4 = QStringLiteral("Включить анимацию скрытия слоя");
QString CAPTION_AFTER_REPLACE_VIDEO = QStringLiteral("Работа с видео");
QString CAPTION_AFTER_REPLACE_VIDEO_2_1 = QStringLiteral("Длительность слайда меньше видео");
QString CAPTION_AFTER_REPLACE_VIDEO_2_2 =
    QStringLiteral("Текущая длительность видео больше длительности слайда.\r\nВидео во время проигрывания не "
                   "будет показываться до конца.");
QString MSG_QUE_SHOW_LAYERS_BAD_TIME =
    QStringLiteral("Время появления и скрытия слоя пересекается. Продолжить?");
QString CAPTION_WAVE_SOURCE_MUSIC = QStringLiteral("Музыка");
QString CAPTION_WAVE_SOURCE_RECORDS = QStringLiteral("Голос");
QString CAPTION_WAVE_SOURCE_SLIDE = QStringLiteral("Слайд");
QString CAPTION_WAVE_SOURCE_TRANS = QStringLiteral("Переход");
QString CAPTION_WITHOUT_TRANS = QStringLiteral("Без анимации");
QString CAPTION_TRACK_NAMES_FROM_TEMPLATE = QStringLiteral("Музыка");
QString CAPTION_LAST_FONTS = QStringLiteral("Недавние шрифты");
QString CAPTION_ALL_FONTS = QStringLiteral("Все шрифты");
QString CAPTION_EDIT_TEXT_DLG = QStringLiteral("Редактировать текст");
QString MSG_ERR_NOT_DWNLD_TEMPLATE = QStringLiteral(
    "Не удалось скачать файл шаблона из сети Интернет. Проверьте подключение и попробуйте еще раз.");
QString MSG_ERR_NOT_READ_TEMPLATE =
    QStringLiteral("Не удалось получить информацию о шаблоне для его скачивания.");
QString CAPTION_PAN_ZOOM_TIMELINE = QStringLiteral("Настроить движение");
QString CAPTION_PAN_ZOOM_EFFECTS = QStringLiteral("Настроить движение");
QString CAPTION_SELECT_MASK = QStringLiteral("Выбрать маску");
QString CAPTION_SELECT_NEW_MASK = QStringLiteral("Заменить маску");
QString CAPTION_SELECT_FRAME = QStringLiteral("Выбрать рамку");
QString CAPTION_SELECT_NEW_FRAME = QStringLiteral("Заменить рамку");
QString MSG_INF_NOT_RATE_CLICK = QStringLiteral("Спасибо! Вы уже оценили программу.");
QString CAPTION_EMPTY_LUT = QStringLiteral("Без фильтра");
QString CAPTION_LOADER_RUN = QStringLiteral("Запуск...");
QString CAPTION_FIRST_LOAD = QStringLiteral("Подготовка к первому запуску...");
QString CAPTION_LOADER_MODULES = QStringLiteral("Загрузка модулей программы...");
QString CAPTION_QVX_MODE_DVD_TITLE = QStringLiteral("Видео для DVD");
QString CAPTION_QVX_MODE_SITE_TITLE = QStringLiteral("Видео для сайта");
QString CAPTION_QVX_LOAD_PROJECT = QStringLiteral("Загрузка проекта...");
QString CAPTION_EFFECTS_APPLY_PROCESS = QStringLiteral("Применение эффектов...");
QString MSG_QUE_EFFECTS_RESET = QStringLiteral("Сбросить все эффекты слайда?");
QString MSG_ERR_OPEN_PHOTO_EDITOR = QStringLiteral("Не удалось открыть фоторедактор.");
QString CAPTION_ALL_EFFECTS = QStringLiteral("Все эффекты");
QString CAPTION_STORE_EFFECTS = QStringLiteral("Магазин эффектов");
QString CAPTION_WIZARD_EMPTY_PAGE_4 = QStringLiteral("Параметры слайд-шоу");
QString CAPTION_WIZARD_EMPTY_PAGE_5 = QStringLiteral("Финальные настройки");
QString CAPTION_QVX_TO_VIDEO = QStringLiteral("Сохранить проект как видео");
QString MSG_QUE_INSTA_1 = QStringLiteral("Создать видео для Instagram?");
QString MSG_QUE_IGTV_1 = QStringLiteral("Создать вертикальное видео для IGTV?");
QString CAPTION_NEWS2_CLOSE = QStringLiteral("Close");
QString CAPTION_NEWS2_CAPTION = QStringLiteral("VEY Software News");
QString CAPTION_NEWS2_CHECKBOX = QStringLiteral("Learn about new releases and special offers");
QString CAPTION_PRESETS_OFF = QStringLiteral("Без стиля");
QString CAPTION_PRESETS_CUSTOM = QStringLiteral("Свои настройки");
QString CAPTION_WIZARD_SORT_1 = QStringLiteral("по умолчанию");
QString CAPTION_WIZARD_SORT_2 = QStringLiteral("по имени файла");
QString CAPTION_WIZARD_SORT_3 = QStringLiteral("по дате съемки");
QString CAPTION_WIZARD_SORT_4 = QStringLiteral("по умолчанию");
QString MSG_ERR_NOT_DOWNLOAD_PREVIEW_TEMPLATE = QStringLiteral("Не удалось загрузить видео для шаблона.");
QString MSG_QUE_WIZARD_EMPTY_RESET_CUSTOMS =
    QStringLiteral("Ранее вы настроили стили индивидуально для каждого снимка. Сбросить настройки?");
QString MSG_QUE_CLEAR_WIZARD_EMPTY = QStringLiteral("Очистить весь список файлов?");
QString CAPTION_LAYER_ANIM_PHOTO = QStringLiteral("Анимация - %s");
QString CAPTION_ANIM_EDITOR_PLAY = QStringLiteral("Воспроизвести");
QString CAPTION_ANIM_EDITOR_STOP = QStringLiteral("Остановить");
QString CAPTION_ANIM_PHOTO_EFFECTS = QStringLiteral("Оживление фото");
QString MSG_ERR_QVX_ENCODER_MESSAGE_1 = QStringLiteral("Не удалось запустить кодировщик видео.");
QString MSG_ERR_QVX_ENCODER_MESSAGE_2 = QStringLiteral("Попробуйте выбрать другой формат.");
QString MSG_INF_NOT_FOUND_VECTORS = QStringLiteral("Чтобы продолжить, добавьте пути для анимации.");
QString MSG_QUE_CLEAR_ANIM_DATA = QStringLiteral("Очистить всю текущую анимацию для слоя?");
QString MSG_INF_ANIM_DEL_OBJECTS =
    QStringLiteral("Кликните кнопкой мыши по объекту, который хотите удалить.");
QString MSG_QUE_DEL_ANIM_VECTOR = QStringLiteral("Удалить путь анимации?");
QString MSG_QUE_DEL_ANIM_ANCHOR = QStringLiteral("Удалить якорь анимации?");
QString MSG_INF_NOT_LOAD_BIN_ANIMDATA = QStringLiteral("Не удалось загрузить анимацию фото.");
QString MSG_QUE_SAVE_CHANGES_ANIM_PHOTO = QStringLiteral("Анимация слоя была изменена. Сохранить изменения?");
QString MSG_QUE_ANIM_PHOTO_REPLACE_1 =
    QStringLiteral("Открыта демо-фотография. Заменить исходное фото на демо?");
QString MSG_QUE_ANIM_PHOTO_REPLACE_2 = QStringLiteral("Открыта демо-фотография. Добавить ее в проект?");
QString MSG_ERR_ANIM_GENERATE = QStringLiteral("Не удалось построить анимацию.");
QString MSG_ERR_ANIM_PREVIEW = QStringLiteral("Предпросмотр недоступен.");
QString CAPTION_VW_MONO = QStringLiteral("Моно");
QString CAPTION_VW_STEREO = QStringLiteral("Стерео");
QString CAPTION_VW_KBIT = QStringLiteral("кбит/с");
QString CAPTION_VW_KHZ = QStringLiteral("кГц");
QString CAPTION_VW_HZ = QStringLiteral("Гц");
QString CAPTION_VW_MB = QStringLiteral("МБ");
QString CAPTION_VW_FORMAT_TITLE = QStringLiteral("Выберите формат видео");
QString CAPTION_VW_DEVICES_TITLE = QStringLiteral("Выберите устройство");
QString CAPTION_VW_SITES_TITLE = QStringLiteral("Выберите сайт");
QString CAPTION_VW_SITES_TITLE_FLV = QStringLiteral("Видео для своего сайта");
QString CAPTION_VW_FORMATS_TITLE_1 = QStringLiteral("Популярные форматы");
QString CAPTION_VW_FORMATS_TITLE_2 = QStringLiteral("Другие форматы");
QString CAPTION_VW_FORMATS_TITLE_3 = QStringLiteral("Видео высокой четкости");
QString CAPTION_VW_FORMATS_MORE_1 = QStringLiteral("Еще форматы");
QString CAPTION_VW_FORMATS_MORE_2 = QStringLiteral("Еще устройства");
QString CAPTION_VW_FORMATS_MORE_3 = QStringLiteral("Еще сайты");
QString CAPTION_VW_FORMATS_MORE_TITLE_1 = QStringLiteral("Все форматы");
QString CAPTION_VW_FORMATS_MORE_TITLE_2 = QStringLiteral("Все устройства");
QString CAPTION_VW_FORMATS_MORE_TITLE_3 = QStringLiteral("Все сайты");
QString CAPTION_VW_SELECT_PATH = QStringLiteral("Выберите папку для сохранения видео");
QString CAPTION_VW_DEF_FILE_NAME = QStringLiteral("Мое видео");
QString CAPTION_VW_LEFT_TIME = QStringLiteral("Осталось:");
QString CAPTION_VW_RIGHT_TIME = QStringLiteral("Прошло:");
QString CAPTION_VW_HTML_TITLE = QStringLiteral("Код для вставки на сайт");
QString CAPTION_VW_OPEN_HTML_CODE = QStringLiteral("Открыть HTML-код");
QString CAPTION_VW_DVD_TITLE = QStringLiteral("Запись DVD");
QString CAPTION_VW_DVD_MODE_1 = QStringLiteral("Записать на диск");
QString CAPTION_VW_DVD_MODE_2 = QStringLiteral("Сохранить папку DVD");
QString CAPTION_VW_DVD_MODE_3 = QStringLiteral("Сохранить образ ISO");
QString CAPTION_VW_MEMO_DVD_1 = QStringLiteral("Видео будет записано на DVD-диск.");
QString CAPTION_VW_MEMO_DVD_2 = QStringLiteral("Будет создана папка DVD, которую можно записать позже.");
QString CAPTION_VW_MEMO_DVD_3 = QStringLiteral("Будет создан образ диска ISO.");
QString CAPTION_VW_DVD_TITLE_MODE_1 = QStringLiteral("Запись на диск");
QString CAPTION_VW_DVD_TITLE_MODE_2 = QStringLiteral("Папка DVD");
QString CAPTION_VW_DVD_TITLE_MODE_3 = QStringLiteral("Образ ISO");
QString CAPTION_VW_ITEM_DVD_1 = QStringLiteral("DVD-диск");
QString CAPTION_VW_ITEM_DVD_2 = QStringLiteral("Папка DVD");
QString CAPTION_VW_SAVE_TITLE_1 = QStringLiteral("Сохранение видео");
QString CAPTION_VW_SAVE_TITLE_2 = QStringLiteral("Создание видео...");
QString CAPTION_VW_SAVE_TITLE_3 = QStringLiteral("Видео создано");
QString CAPTION_VW_SAVE_TITLE_4 = QStringLiteral("Создание видео прервано");
QString CAPTION_VW_SAVE_TITLE_DVD_1 = QStringLiteral("Запись DVD");
QString CAPTION_VW_SAVE_TITLE_DVD_2 = QStringLiteral("Запись DVD...");
QString CAPTION_VW_SAVE_TITLE_DVD_3 = QStringLiteral("DVD записан");
QString CAPTION_VW_DVD_SELECT_PATH = QStringLiteral("Выберите папку для DVD");
QString CAPTION_VW_DVD_OPEN_PATH = QStringLiteral("Открыть папку");
QString CAPTION_VW_DVD_OPEN_ISO = QStringLiteral("Открыть образ");
QString CAPTION_VW_DELETE_BORDERS = QStringLiteral("Убрать черные полосы");
QString CAPTION_VW_INFO_FORMAT_MP4 = QStringLiteral("MP4: подходит для большинства устройств и сайтов");
QString CAPTION_VW_INFO_FORMAT_AVI = QStringLiteral("AVI: для просмотра на компьютере");
QString CAPTION_VW_INFO_FORMAT_MKV = QStringLiteral("MKV: высокое качество, любые кодеки");
QString CAPTION_VW_INFO_FORMAT_WMV = QStringLiteral("WMV: для Windows Media Player");
QString CAPTION_VW_INFO_FORMAT_MPEG = QStringLiteral("MPEG: для DVD-плееров");
QString CAPTION_VW_TV_DEVICES = QStringLiteral("Телевизоры");
QString CAPTION_VW_GAME_CONSOLES = QStringLiteral("Игровые приставки");
QString CAPTION_VW_MUSIC_PLAYERS = QStringLiteral("Плееры");
QString CAPTION_VW_OTHER_SITES = QStringLiteral("Другие сайты");
QString CAPTION_VW_OTHER_PHONES = QStringLiteral("Другие телефоны");
QString MSG_VW_INF_FILENAME_EMPTY = QStringLiteral("Введите имя файла.");
QString MSG_VW_INF_PATH_EMPTY = QStringLiteral("Выберите папку для сохранения.");
QString MSG_VW_QUE_PATH_NOT_EXIST = QStringLiteral("Папка не существует. Создать ее?");
QString MSG_VW_INF_PATH_NOT_CREATE = QStringLiteral("Не удалось создать папку.");
QString MSG_VW_QUE_REPLACE_FILE = QStringLiteral("Файл уже существует. Заменить его?");
QString MSG_VW_ERR_DVD_MODULE_NONE = QStringLiteral("Модуль записи DVD не установлен.");
QString MSG_VW_ERR_DVD_ERROR = QStringLiteral("При записи DVD произошла ошибка.");
QString MSG_VW_ERR_DVD_BURN_1 = QStringLiteral("Не удалось записать диск.");
QString MSG_VW_ERR_DVD_BURN_2 = QStringLiteral("Проверьте, что диск чистый и подходит для записи.");
QString MSG_VW_ERR_DVD_BURN_3 = QStringLiteral("Привод занят другой программой.");
QString MSG_VW_ERR_DVD_BURN_4 = QStringLiteral("На диске недостаточно места.");
QString MSG_VW_ERR_DVD_BURN_5 = QStringLiteral("Попробуйте другой диск или меньшую скорость записи.");
QString MSG_VW_ERR_DVD_NOT_ADD = QStringLiteral("Не удалось добавить файлы на диск.");
QString MSG_VW_ERR_DVD_NOT_REC = QStringLiteral("Не удалось записать диск.");
QString MSG_VW_ERR_DVD_BURN = QStringLiteral("Ошибка записи диска.");
QString MSG_VW_QUE_STOP_CONVERT = QStringLiteral("Остановить создание видео?");
QString CAPTION_EDITOR_SLIDE_INDEX = QStringLiteral("Слайд %d из %d");
QString CAPTION_WIZARD_PAGE_FINAL = QStringLiteral("Слайд-шоу готово");
QString CAPTION_WIZARD_EMPTY_TOTALTIME = QStringLiteral("Общее время слайд-шоу: %s");
QString CAPTION_LAYER_SNOW_CATEGORY_1 = QStringLiteral("Эффект снега");
QString CAPTION_LAYER_SNOW_CATEGORY_2 = QStringLiteral("Эффект листопада");
QString CAPTION_LAYER_SNOW_CATEGORY_3 = QStringLiteral("Эффект пузыри");
QString CAPTION_LAYER_SNOW_CATEGORY_4 = QStringLiteral("Эффект слайда");
QString CAPTION_RANDOM_PROCESS_TITLE = QStringLiteral("Применение случайных эффектов");
QString MSG_ERR_LOAD_PROJECT = QStringLiteral("Не удалось загрузить проект.");
QString MSG_ERR_CREATE_FILE = QStringLiteral("Не удалось создать файл.");
QString MSG_INF_RL_TEXT_REBOOT = QStringLiteral("Перезапустите программу, чтобы изменения вступили в силу.");
QString CAPTION_LAYER_VIDEO_MASK = QStringLiteral("Видео-маска");
QString CAPTION_LAYER_ANIM_PATH = QStringLiteral("Карта путешествия");
QString CAPTION_MAP_MARKER_NAME = QStringLiteral("Точка %d");
QString CAPTION_ANIM_PATH_EFFECTS = QStringLiteral("Карта путешествия");
QString MSG_QUE_MAP_LAYER_DEL_POINT = QStringLiteral("Удалить точку карты путешествия?");
QString MSG_INF_MAP_LAYER_NONE_POINTS =
    QStringLiteral("Чтобы продолжить, добавьте точки маршрута двойным нажатием кнопки мыши.");
QString MSG_QUE_MAP_LAYER_NEW_SLIDE_TIME =
    QStringLiteral("Увеличить длительность текущего слайда для отображения карты путешествия?");
QString CAPTION_TEMPLATES_TITLES_ALL = QStringLiteral("Все титры");
QString CAPTION_TEMPLATES_TITLES_UNIV = QStringLiteral("Универсальные титры");
QString CAPTION_TEMPLATES_TITLES_SPEC = QStringLiteral("Тематические титры");
QString CAPTION_TEMPLATES_TITLES_SIMPLE = QStringLiteral("Простые титры");
QString CAPTION_TEMPLATES_COLLAGES_ALL = QStringLiteral("Все коллажи");
QString CAPTION_TEMPLATES_COLLAGES_CATEGORY = QStringLiteral("Коллажи - %s");
QString CAPTION_TEMPLATES_SCREENS_ALL = QStringLiteral("Все заставки");
QString CAPTION_TEMPLATES_SCREENS_ANIM = QStringLiteral("Анимированные заставки");
QString CAPTION_TEMPLATES_SCREENS_GLOW = QStringLiteral("Светящиеся заставки");
QString CAPTION_TEMPLATES_SCREENS_STATIC = QStringLiteral("Статические заставки");
QString CAPTION_TEMPLATES_SCREENS_USER = QStringLiteral("Мои заставки");
QString CAPTION_TRANS_CAT_ALL = QStringLiteral("Все переходы");
QString CAPTION_TRANS_TITLE_ALL = QStringLiteral("Все переходы");
QString CAPTION_TRANS_TITLE_STANDARD = QStringLiteral("Стандартные переходы");
QString CAPTION_TRANS_TITLE_3D = QStringLiteral("3D-переходы");
QString CAPTION_TRANS_TITLE_GRADIENT = QStringLiteral("Градиентные переходы");
QString CAPTION_TRANS_TITLE_NEW = QStringLiteral("Новые переходы");
QString CAPTION_TRANS_TITLE_DOUBLE = QStringLiteral("Двойные переходы");
QString CAPTION_EFFECTS_CAT_ALL = QStringLiteral("Все эффекты");
QString CAPTION_EFFECTS_FAVORITES = QStringLiteral("Избранные эффекты");
QString CAPTION_PROJECT_LENGTH = QStringLiteral("Длительность проекта: %s");
QString CAPTION_RESTORE_WINDOW_1 = QStringLiteral("Развернуть");
QString CAPTION_RESTORE_WINDOW_2 = QStringLiteral("Свернуть в окно");
QString CAPTION_EMPTY_USER_TEMPLATES =
    QStringLiteral("Для создания своих заставок нажмите\r\nкнопку \"Создать\" внизу этого окна");
QString CAPTION_AUDIO_CATEGORIES_MUSIC = QStringLiteral("Музыка");
QString CAPTION_AUDIO_CATEGORIES_RECORDS = QStringLiteral("Записи");
QString CAPTION_TEMPLATES_CATEGORIES_TITLES = QStringLiteral("Титры");
QString CAPTION_TEMPLATES_CATEGORIES_COLLAGES = QStringLiteral("Коллажи");
QString CAPTION_TEMPLATES_CATEGORIES_SCREENS = QStringLiteral("Заставки");
QString CAPTION_TEMPLATES_CATEGORIES_TITLES_1 = QStringLiteral("Все титры");
QString CAPTION_TEMPLATES_CATEGORIES_TITLES_2 = QStringLiteral("Универсальные");
QString CAPTION_TEMPLATES_CATEGORIES_TITLES_3 = QStringLiteral("Тематические");
QString CAPTION_TEMPLATES_CATEGORIES_TITLES_4 = QStringLiteral("Простые");
QString CAPTION_TEMPLATES_CATEGORIES_SCREENS_1 = QStringLiteral("Все заставки");
QString CAPTION_TEMPLATES_CATEGORIES_SCREENS_2 = QStringLiteral("Анимированные");
QString CAPTION_TEMPLATES_CATEGORIES_SCREENS_3 = QStringLiteral("Светящиеся");
QString CAPTION_TEMPLATES_CATEGORIES_SCREENS_4 = QStringLiteral("Статические");
QString CAPTION_TEMPLATES_CATEGORIES_SCREENS_5 = QStringLiteral("Мои заставки");
QString CAPTION_TEMPLATES_CATEGORIES_OTHERS = QStringLiteral("Еще категории...");
QString CAPTION_EFFECTS_CATEGORIES_OTHERS = QStringLiteral("Еще категории...");
QString CAPTION_TRANS_CATEGORIES_OTHERS = QStringLiteral("Еще категории...");
QString CAPTION_SEARCH_TEMPLATES_5MIN = QStringLiteral("Поиск шаблонов");
QString CAPTION_FIRST_SLIDE_TITLE = QStringLiteral("Титульный слайд");
QString CAPTION_LAST_SLIDE_TITLE = QStringLiteral("Финальный слайд");
QString CAPTION_LAST_SLIDE_PART = QStringLiteral("- продолжение");
QString CAPTION_WIZARD_ADD_PHOTOS_FINISH =
    QStringLiteral("Вы можете создавать слайд-шоу или добавить ещё немного фото.");
QString MSG_QUE_WIZARD_RANDOM = QStringLiteral("Перемешать фото в случайном порядке?");
QString MSG_INF_WIZARD_EMPTY = QStringLiteral("Чтобы продолжить, добавьте фото на слайды.");
QString MSG_QUE_WIZARD_FILL_EMPTY = QStringLiteral("Для некоторых слайдов не выбраны фото. Продолжить?");
QString CAPTION_WEB_BROWSER_ERROR_1 = QStringLiteral("Не удалось открыть страницу.");
QString CAPTION_WEB_BROWSER_ERROR_2 = QStringLiteral("Проверьте подключение к интернету");
QString CAPTION_WEB_BROWSER_ERROR_3 = QStringLiteral("и попробуйте еще раз.");
QString CAPTION_WEB_BROWSER_LANG_CODE = QStringLiteral("ru");
QString CAPTION_NUM_SLIDE_TITLE = QStringLiteral("Слайд %d");
QString CAPTION_WIZ_CLEAR_TEXT_ON_SLIDE = QStringLiteral("Очистить текст");
QString CAPTION_DLG_EDIT_TEXT_CAPTION = QStringLiteral("Редактор текста");
QString CAPTION_DLG_EDIT_TEXT_TITLE = QStringLiteral("Замените текст на свой");
QString CAPTION_DLG_EDIT_TEXT_SUBTITLE =
    QStringLiteral("Также вы можете изменить анимацию и позицию текста в редакторе слайда.");
QString MSG_INF_SLIDE_NONE_TEXT =
    QStringLiteral("Текущий слайд не содержит текста, чтобы его добавить, нажмите ");
QString CAPTION_BUSINESS_FOLDER_5MIN = QStringLiteral("Бизнес");
QString CAPTION_ALL_RATIOS_5MIN = QStringLiteral("Все размеры");
QString CAPTION_CLIPART_CATEGORY_FESTIVE = QStringLiteral("Праздничные");
QString CAPTION_CLIPART_CATEGORY_NUMBERS = QStringLiteral("Цифры");
QString CAPTION_ANIM_CLIPART_ALL_CATEGORYS = QStringLiteral("Все темы");
QString CAPTION_ANIM_CLIPART_CATEGORY_1 = QStringLiteral("Зима");
QString CAPTION_ANIM_CLIPART_CATEGORY_2 = QStringLiteral("Цветы");
QString CAPTION_ANIM_CLIPART_CATEGORY_3 = QStringLiteral("Романтика");
QString CAPTION_ANIM_CLIPART_CATEGORY_4 = QStringLiteral("Путешествия");
QString CAPTION_ONBOARDING_SKIP = QStringLiteral("Пропустить");
QString CAPTION_ONBOARDING_NEXT = QStringLiteral("Далее");
QString MSG_QUE_SAVE_TEXT_STYLE = QStringLiteral("Сохранить текущий стиль текста?");
QString MSG_INF_COMPLETE_SAVE_TEXT_STYLE = QStringLiteral("Стиль текста сохранен.");
QString MSG_QUE_DEL_TEXT_STYLE = QStringLiteral("Удалить стиль текста из каталога?");
QString MSG_ERR_COPY_TRANSITION = QStringLiteral("Не удалось скопировать переход.");
QString MSG_ERR_SAVE_TEMPLATE = QStringLiteral("Не удалось сохранить шаблон.");
QString MSG_ERR_OPEN_PICTURE =
    QStringLiteral("Не удалось открыть файл %s: его содержимое не является изображением.");
QString MSG_ERR_PREVIEW_FRAME = QStringLiteral("Предпросмотр не выдал кадр для эскиза.");
QString MSG_ERR_FRAME_NOT_READY = QStringLiteral(
    "Стоп-кадр пока не сохранён: изображения ещё загружаются. Повторите попытку через несколько секунд.");
QString MSG_ERR_UNEXPECTED_END = QStringLiteral(
    "Программа в прошлый раз завершилась неожиданно. Что происходило перед этим, записано в журнале:\r\n%s");

const TInterfaceTextRead InterfaceTextReads[741] = {
    {"VERSION235", "CAPTION_CLOSE", &CAPTION_CLOSE},
    {"VERSION235", "CAPTION_ORIGINAL_1", &CAPTION_ORIGINAL_1},
    {"VERSION235", "CAPTION_ORIGINAL_2", &CAPTION_ORIGINAL_2},
    {"VERSION235", "CAPTION_MONO", &CAPTION_MONO},
    {"VERSION235", "CAPTION_STEREO", &CAPTION_STEREO},
    {"VERSION235", "CAPTION_SOUND_5_1", &CAPTION_SOUND_5_1},
    {"VERSION235", "CAPTION_KBIT", &CAPTION_KBIT},
    {"VERSION235", "CAPTION_ORIG_SIZE", &CAPTION_ORIG_SIZE},
    {"VERSION235", "CAPTION_AUTO", &CAPTION_AUTO},
    {"VERSION235", "CAPTION_RECENT", &CAPTION_RECENT},
    {"VERSION235", "CAPTION_FIND_RESULT", &CAPTION_FIND_RESULT},
    {"VERSION235", "CAPTION_USER_GROUP", &CAPTION_USER_GROUP},
    {"VERSION235", "CAPTION_FIND_1", &CAPTION_FIND_1},
    {"VERSION235", "CAPTION_FIND_2", &CAPTION_FIND_2},
    {"VERSION235", "CAPTION_FIND_3", &CAPTION_FIND_3},
    {"VERSION235", "CAPTION_NOT_RESULTS", &CAPTION_NOT_RESULTS},
    {"VERSION235", "CAPTION_NOT_FIND_1", &CAPTION_NOT_FIND_1},
    {"VERSION235", "CAPTION_NOT_FIND_2", &CAPTION_NOT_FIND_2},
    {"VERSION235", "CAPTION_NOT_FIND_3", &CAPTION_NOT_FIND_3},
    {"VERSION235", "CAPTION_EMPTY", &CAPTION_EMPTY},
    {"VERSION235", "CAPTION_FLV_HTML", &CAPTION_FLV_HTML},
    {"VERSION235", "CAPTION_SHAPE_1", &CAPTION_SHAPE_1},
    {"VERSION235", "CAPTION_SHAPE_2", &CAPTION_SHAPE_2},
    {"VERSION235", "CAPTION_LAYER_CLIPART", &CAPTION_LAYER_CLIPART},
    {"VERSION235", "CAPTION_LAYER_ELLIPSE", &CAPTION_LAYER_ELLIPSE},
    {"VERSION235", "CAPTION_LAYER_RECTANGLE", &CAPTION_LAYER_RECTANGLE},
    {"VERSION235", "CAPTION_LAYER_TRIANGLE", &CAPTION_LAYER_TRIANGLE},
    {"VERSION235", "CAPTION_LAYER_STAR", &CAPTION_LAYER_STAR},
    {"VERSION235", "CAPTION_LAYER_IMAGE", &CAPTION_LAYER_IMAGE},
    {"VERSION235", "CAPTION_LAYER_TEXT", &CAPTION_LAYER_TEXT},
    {"VERSION235", "CAPTION_LAYER_3D_TEXT", &CAPTION_LAYER_3D_TEXT},
    {"VERSION235", "CAPTION_LAYER_SHAPE", &CAPTION_LAYER_SHAPE},
    {"VERSION235", "CAPTION_KEY_FRAME", &CAPTION_KEY_FRAME},
    {"VERSION235", "CAPTION_DEFAULT_FILENAME", &CAPTION_DEFAULT_FILENAME},
    {"VERSION235", "CAPTION_MEMO_DVD_1", &CAPTION_MEMO_DVD_1},
    {"VERSION235", "CAPTION_MEMO_DVD_2", &CAPTION_MEMO_DVD_2},
    {"VERSION235", "CAPTION_MEMO_DVD_3", &CAPTION_MEMO_DVD_3},
    {"VERSION235", "CAPTION_FLV_PARAMS_1_INFO", &CAPTION_FLV_PARAMS_1_INFO},
    {"VERSION235", "CAPTION_FLV_PARAMS_2_INFO", &CAPTION_FLV_PARAMS_2_INFO},
    {"VERSION235", "CAPTION_FLV_PARAMS_3_INFO", &CAPTION_FLV_PARAMS_3_INFO},
    {"VERSION235", "CAPTION_FLV_PARAMS_4_INFO", &CAPTION_FLV_PARAMS_4_INFO},
    {"VERSION235", "CAPTION_FLV_PARAMS_5_INFO", &CAPTION_FLV_PARAMS_5_INFO},
    {"VERSION235", "CAPTION_MEMO_USER_VIDEO_1", &CAPTION_MEMO_USER_VIDEO_1},
    {"VERSION235", "CAPTION_HINT_FORMATS", &CAPTION_HINT_FORMATS},
    {"VERSION235", "CAPTION_HINT_DEVICES", &CAPTION_HINT_DEVICES},
    {"VERSION235", "CAPTION_HINT_SITES", &CAPTION_HINT_SITES},
    {"VERSION235", "CAPTION_HINT_HD_1", &CAPTION_HINT_HD_1},
    {"VERSION235", "CAPTION_HINT_HD_2", &CAPTION_HINT_HD_2},
    {"VERSION235", "CAPTION_ITEM_HD_1", &CAPTION_ITEM_HD_1},
    {"VERSION235", "CAPTION_ITEM_HD_2", &CAPTION_ITEM_HD_2},
    {"VERSION235", "CAPTION_HINT_DIVX", &CAPTION_HINT_DIVX},
    {"VERSION235", "CAPTION_HINT_XVID", &CAPTION_HINT_XVID},
    {"VERSION235", "CAPTION_HINT_H264", &CAPTION_HINT_H264},
    {"VERSION235", "CAPTION_NEXT", &CAPTION_NEXT},
    {"VERSION235", "CAPTION_CANCEL", &CAPTION_CANCEL},
    {"VERSION235", "CAPTION_STOP", &CAPTION_STOP},
    {"VERSION235", "CAPTION_CONVERT", &CAPTION_CONVERT},
    {"VERSION235", "CAPTION_WRITEDVD", &CAPTION_WRITEDVD},
    {"VERSION235", "CAPTION_VIDEO_PAGE_CONVERT", &CAPTION_VIDEO_PAGE_CONVERT},
    {"VERSION235", "CAPTION_VIDEO_PAGE_FINISH", &CAPTION_VIDEO_PAGE_FINISH},
    {"VERSION235", "CAPTION_VIDEO_PAGE_ERROR", &CAPTION_VIDEO_PAGE_ERROR},
    {"VERSION235", "CAPTION_VIDEO_PAGE_SELDVD", &CAPTION_VIDEO_PAGE_SELDVD},
    {"VERSION235", "CAPTION_VIDEO_PAGE_MENU", &CAPTION_VIDEO_PAGE_MENU},
    {"VERSION235", "CAPTION_VIDEO_PAGE_EDMENU", &CAPTION_VIDEO_PAGE_EDMENU},
    {"VERSION235", "CAPTION_VIDEO_PAGE_MAIN", &CAPTION_VIDEO_PAGE_MAIN},
    {"VERSION235", "CAPTION_FLV_CAPTION_1", &CAPTION_FLV_CAPTION_1},
    {"VERSION235", "CAPTION_FLV_CAPTION_2", &CAPTION_FLV_CAPTION_2},
    {"VERSION235", "CAPTION_QVX_FILTER", &CAPTION_QVX_FILTER},
    {"VERSION235", "CAPTION_ALL_FILTER", &CAPTION_ALL_FILTER},
    {"VERSION235", "CAPTION_IMG_FILTER", &CAPTION_IMG_FILTER},
    {"VERSION235", "CAPTION_MUS_FILTER", &CAPTION_MUS_FILTER},
    {"VERSION235", "CAPTION_FLV_OPEN_HTML", &CAPTION_FLV_OPEN_HTML},
    {"VERSION235", "CAPTION_STOPED", &CAPTION_STOPED},
    {"VERSION235", "CAPTION_VIDEO_IN_FORMAT", &CAPTION_VIDEO_IN_FORMAT},
    {"VERSION235", "CAPTION_ELAPS_TIME", &CAPTION_ELAPS_TIME},
    {"VERSION235", "CAPTION_TIME_LEFT", &CAPTION_TIME_LEFT},
    {"VERSION235", "CAPTION_SELECT_FOLDER", &CAPTION_SELECT_FOLDER},
    {"VERSION235", "CAPTION_DVD_BAD_DISC", &CAPTION_DVD_BAD_DISC},
    {"VERSION235", "CAPTION_DVD_NOT_SUPPORT", &CAPTION_DVD_NOT_SUPPORT},
    {"VERSION235", "CAPTION_FLV_PARAMS_1", &CAPTION_FLV_PARAMS_1},
    {"VERSION235", "CAPTION_FLV_PARAMS_2", &CAPTION_FLV_PARAMS_2},
    {"VERSION235", "CAPTION_FLV_PARAMS_3", &CAPTION_FLV_PARAMS_3},
    {"VERSION235", "CAPTION_FLV_PARAMS_4", &CAPTION_FLV_PARAMS_4},
    {"VERSION235", "CAPTION_FLV_PARAMS_5", &CAPTION_FLV_PARAMS_5},
    {"VERSION235", "CAPTION_ITEM_USER", &CAPTION_ITEM_USER},
    {"VERSION235", "CAPTION_FLV_FOLDER", &CAPTION_FLV_FOLDER},
    {"VERSION235", "CAPTION_DEFAULT_TEXT", &CAPTION_DEFAULT_TEXT},
    {"VERSION235", "CAPTION_ITEM_DVD_1", &CAPTION_ITEM_DVD_1},
    {"VERSION235", "CAPTION_ITEM_DVD_2", &CAPTION_ITEM_DVD_2},
    {"VERSION235", "CAPTION_ADD_TEMPLATE_1", &CAPTION_ADD_TEMPLATE_1},
    {"VERSION235", "CAPTION_ADD_TEMPLATE_2", &CAPTION_ADD_TEMPLATE_2},
    {"VERSION235", "CAPTION_DEFAULT_NAME_TEMPL", &CAPTION_DEFAULT_NAME_TEMPL},
    {"VERSION235", "CAPTION_SAVE", &CAPTION_SAVE},
    {"VERSION235", "CAPTION_CREATE", &CAPTION_CREATE},
    {"VERSION235", "CAPTION_EDIT", &CAPTION_EDIT},
    {"VERSION235", "CAPTION_DELETE", &CAPTION_DELETE},
    {"VERSION235", "CAPTION_ADD_TO_SHOW", &CAPTION_ADD_TO_SHOW},
    {"VERSION235", "CAPTION_SLIDE_EDITOR", &CAPTION_SLIDE_EDITOR},
    {"VERSION235", "CAPTION_SLIDE_PREVIEW", &CAPTION_SLIDE_PREVIEW},
    {"VERSION235", "CAPTION_DVD_OPEN_DISC", &CAPTION_DVD_OPEN_DISC},
    {"VERSION235", "CAPTION_DVD_OPEN_PATHS", &CAPTION_DVD_OPEN_PATHS},
    {"VERSION235", "CAPTION_DVD_OPEN_ISO", &CAPTION_DVD_OPEN_ISO},
    {"VERSION235", "CAPTION_FILTER_ISO", &CAPTION_FILTER_ISO},
    {"VERSION235", "CAPTION_SELECT_DVD_FOLDER", &CAPTION_SELECT_DVD_FOLDER},
    {"VERSION235", "CAPTION_VOLUME_DVD", &CAPTION_VOLUME_DVD},
    {"VERSION235", "CAPTION_VERSION", &CAPTION_VERSION},
    {"VERSION235", "CAPTION_AUTHOR", &CAPTION_AUTHOR},
    {"VERSION235", "CAPTION_MUSIC_FADERS", &CAPTION_MUSIC_FADERS},
    {"VERSION235", "CAPTION_EDITOR_SLIDE_TEMP", &CAPTION_EDITOR_SLIDE_TEMP},
    {"VERSION235", "CAPTION_FAVORITES_EDIT", &CAPTION_FAVORITES_EDIT},
    {"VERSION235", "CAPTION_FAVORITES_ADD", &CAPTION_FAVORITES_ADD},
    {"VERSION235", "CAPTION_FAVORITES_NAME", &CAPTION_FAVORITES_NAME},
    {"VERSION235", "CAPTION_FAVORITES_PATH", &CAPTION_FAVORITES_PATH},
    {"VERSION235", "CAPTION_DEF_FAVORITES_NAME", &CAPTION_DEF_FAVORITES_NAME},
    {"VERSION235", "CAPTION_SLIDES_TO_PROJECT", &CAPTION_SLIDES_TO_PROJECT},
    {"VERSION235", "CAPTION_SLIDES_OF_SHOW_1", &CAPTION_SLIDES_OF_SHOW_1},
    {"VERSION235", "CAPTION_SLIDES_OF_SHOW_2", &CAPTION_SLIDES_OF_SHOW_2},
    {"VERSION235", "CAPTION_APPLY_EFFECT", &CAPTION_APPLY_EFFECT},
    {"VERSION235", "CAPTION_UPDATE_PREVIEWS", &CAPTION_UPDATE_PREVIEWS},
    {"VERSION235", "CAPTION_MUSIC_SYNC", &CAPTION_MUSIC_SYNC},
    {"VERSION235", "CAPTION_RANDOM_TRANS", &CAPTION_RANDOM_TRANS},
    {"VERSION235", "CAPTION_RANDOM_EFFECTS", &CAPTION_RANDOM_EFFECTS},
    {"VERSION235", "CAPTION_CLEAR_ANIMATION", &CAPTION_CLEAR_ANIMATION},
    {"VERSION235", "CAPTION_CAMERA_MODE", &CAPTION_CAMERA_MODE},
    {"VERSION235", "CAPTION_LAYERS_MODE", &CAPTION_LAYERS_MODE},
    {"VERSION235", "CAPTION_ANIMATION_CAMERA", &CAPTION_ANIMATION_CAMERA},
    {"VERSION235", "CAPTION_ANIMATION_LAYERS", &CAPTION_ANIMATION_LAYERS},
    {"VERSION235", "CAPTION_ANIM_TITLE_CAMERA", &CAPTION_ANIM_TITLE_CAMERA},
    {"VERSION235", "CAPTION_ANIM_TITLE_LAYERS", &CAPTION_ANIM_TITLE_LAYERS},
    {"VERSION235", "CAPTION_AUDIO_SLIDE_NONE", &CAPTION_AUDIO_SLIDE_NONE},
    {"VERSION235", "CAPTION_AUDIO_FORMAT", &CAPTION_AUDIO_FORMAT},
    {"VERSION235", "CAPTION_PAUSE_REC", &CAPTION_PAUSE_REC},
    {"VERSION235", "CAPTION_RESUME_REC", &CAPTION_RESUME_REC},
    {"VERSION235", "CAPTION_DEF_REC_NAME", &CAPTION_DEF_REC_NAME},
    {"VERSION235", "CAPTION_HINT_FULLSCREEN_1", &CAPTION_HINT_FULLSCREEN_1},
    {"VERSION235", "CAPTION_HINT_FULLSCREEN_2", &CAPTION_HINT_FULLSCREEN_2},
    {"VERSION235", "CAPTION_CONVERT_NO_FILES", &CAPTION_CONVERT_NO_FILES},
    {"VERSION235", "MSG_ERR_SAVE_PROJECT", &MSG_ERR_SAVE_PROJECT},
    {"VERSION235", "MSG_ERR_NOT_FOUND_PROJECT", &MSG_ERR_NOT_FOUND_PROJECT},
    {"VERSION235", "MSG_ERR_OPEN_PROJECT", &MSG_ERR_OPEN_PROJECT},
    {"VERSION235", "MSG_QUE_RANDOM_TRANSITIONS", &MSG_QUE_RANDOM_TRANSITIONS},
    {"VERSION235", "MSG_QUE_CLEAR_SLIDES", &MSG_QUE_CLEAR_SLIDES},
    {"VERSION235", "MSG_QUE_SAVE_PROJECT", &MSG_QUE_SAVE_PROJECT},
    {"VERSION235", "MSG_INF_INVALID_FRAME_SIZE", &MSG_INF_INVALID_FRAME_SIZE},
    {"VERSION235", "MSG_VID_CONVERT_FINAL", &MSG_VID_CONVERT_FINAL},
    {"VERSION235", "MSG_FLV_NCREATE_FOLDER", &MSG_FLV_NCREATE_FOLDER},
    {"VERSION235", "MSG_QUE_STOP_VIDEO", &MSG_QUE_STOP_VIDEO},
    {"VERSION235", "MSG_INF_BAD_SETTINGS_1", &MSG_INF_BAD_SETTINGS_1},
    {"VERSION235", "MSG_INF_BAD_SETTINGS_2", &MSG_INF_BAD_SETTINGS_2},
    {"VERSION235", "MSG_INF_BAD_SETTINGS_3", &MSG_INF_BAD_SETTINGS_3},
    {"VERSION235", "MSG_INF_BAD_SETTINGS_4", &MSG_INF_BAD_SETTINGS_4},
    {"VERSION235", "MSG_INF_BAD_SETTINGS_5", &MSG_INF_BAD_SETTINGS_5},
    {"VERSION235", "MSG_ERR_DVD_NOT_INIT", &MSG_ERR_DVD_NOT_INIT},
    {"VERSION235", "MSG_INF_NONE_DEVICES", &MSG_INF_NONE_DEVICES},
    {"VERSION235", "MSG_ERR_FLV_NFOUND_FILES", &MSG_ERR_FLV_NFOUND_FILES},
    {"VERSION235", "MSG_ERR_NOT_FOUND_QVXEXE", &MSG_ERR_NOT_FOUND_QVXEXE},
    {"VERSION235", "MSG_ERR_NOT_ADD_MUSIC", &MSG_ERR_NOT_ADD_MUSIC},
    {"VERSION235", "MSG_QUE_CLEAR_MUSIC", &MSG_QUE_CLEAR_MUSIC},
    {"VERSION235", "MSG_QUE_MUSIC_SYNC_TEXT_1", &MSG_QUE_MUSIC_SYNC_TEXT_1},
    {"VERSION235", "MSG_QUE_MUSIC_SYNC_TEXT_2", &MSG_QUE_MUSIC_SYNC_TEXT_2},
    {"VERSION235", "MSG_QUE_DELETE_KEYFRAME", &MSG_QUE_DELETE_KEYFRAME},
    {"VERSION235", "MSG_INF_NOT_SELECTED_LAYER", &MSG_INF_NOT_SELECTED_LAYER},
    {"VERSION235", "MSG_QUE_DELETE_LAYER", &MSG_QUE_DELETE_LAYER},
    {"VERSION235", "MSG_QUE_ADD_KEYFRAME", &MSG_QUE_ADD_KEYFRAME},
    {"VERSION235", "MSG_ERR_FOUND_TEMPLATE", &MSG_ERR_FOUND_TEMPLATE},
    {"VERSION235", "MSG_ERR_NAME_TEMPLATE", &MSG_ERR_NAME_TEMPLATE},
    {"VERSION235", "MSG_ERR_NO_LOAD_TEMPLATE", &MSG_ERR_NO_LOAD_TEMPLATE},
    {"VERSION235", "MSG_QUE_DELETE_TEMPLATE_1", &MSG_QUE_DELETE_TEMPLATE_1},
    {"VERSION235", "MSG_QUE_DELETE_TEMPLATE_2", &MSG_QUE_DELETE_TEMPLATE_2},
    {"VERSION235", "MSG_INF_NOT_STRETCH_FIT", &MSG_INF_NOT_STRETCH_FIT},
    {"VERSION235", "MSG_ERR_NOT_LOAD_DVD", &MSG_ERR_NOT_LOAD_DVD},
    {"VERSION235", "MSG_ERR_NOT_INVALID_DVD", &MSG_ERR_NOT_INVALID_DVD},
    {"VERSION235", "MSG_ERR_NOT_LOAD_FILE", &MSG_ERR_NOT_LOAD_FILE},
    {"VERSION235", "MSG_ERR_NOT_SAVE_DVD", &MSG_ERR_NOT_SAVE_DVD},
    {"VERSION235", "MSG_INF_SAVE_DVD_OK", &MSG_INF_SAVE_DVD_OK},
    {"VERSION235", "MSG_QUE_DELETE_DVD_TEMPLATE", &MSG_QUE_DELETE_DVD_TEMPLATE},
    {"VERSION235", "MSG_ERR_DVD_NOT_FOUND", &MSG_ERR_DVD_NOT_FOUND},
    {"VERSION235", "MSG_ERR_DVD_MODULE_NONE", &MSG_ERR_DVD_MODULE_NONE},
    {"VERSION235", "MSG_INF_DVD_COMPLETE", &MSG_INF_DVD_COMPLETE},
    {"VERSION235", "MSG_ERR_DVD_ERROR", &MSG_ERR_DVD_ERROR},
    {"VERSION235", "MSG_ERR_DVD_NOT_ADD", &MSG_ERR_DVD_NOT_ADD},
    {"VERSION235", "MSG_ERR_DVD_NOT_REC", &MSG_ERR_DVD_NOT_REC},
    {"VERSION235", "MSG_QUE_SAVE_SLIDE", &MSG_QUE_SAVE_SLIDE},
    {"VERSION235", "MSG_QUE_SAVE_SLIDE_TEMPLATE", &MSG_QUE_SAVE_SLIDE_TEMPLATE},
    {"VERSION235", "MSG_ERR_FOLDER_FOUND", &MSG_ERR_FOLDER_FOUND},
    {"VERSION235", "MSG_QUE_CLEAR_FAVORITES", &MSG_QUE_CLEAR_FAVORITES},
    {"VERSION235", "MSG_QUE_APPLY_EFFECTS", &MSG_QUE_APPLY_EFFECTS},
    {"VERSION235", "MSG_ERR_READ_EFFECT", &MSG_ERR_READ_EFFECT},
    {"VERSION235", "MSG_QUE_RANDOM_EFFECTS", &MSG_QUE_RANDOM_EFFECTS},
    {"VERSION235", "MSG_ERR_NOT_CHECK_UPDATES", &MSG_ERR_NOT_CHECK_UPDATES},
    {"VERSION235", "MSG_INF_NONE_NEW_VERSION", &MSG_INF_NONE_NEW_VERSION},
    {"VERSION235", "MSG_QUE_CLEAR_ANIMATION_1", &MSG_QUE_CLEAR_ANIMATION_1},
    {"VERSION235", "MSG_QUE_CLEAR_ANIMATION_2", &MSG_QUE_CLEAR_ANIMATION_2},
    {"VERSION235", "MSG_QUE_OPEN_BACKUP", &MSG_QUE_OPEN_BACKUP},
    {"VERSION235", "MSG_QUE_CREATE_BACKUP", &MSG_QUE_CREATE_BACKUP},
    {"VERSION235", "MSG_QUE_CREATE_OPEN_BACKUP", &MSG_QUE_CREATE_OPEN_BACKUP},
    {"VERSION235", "MSG_QUE_CAMERA_RESET", &MSG_QUE_CAMERA_RESET},
    {"VERSION235", "MSG_QUE_AUDIO_SLIDE_CLEAR", &MSG_QUE_AUDIO_SLIDE_CLEAR},
    {"VERSION235", "MSG_QUE_AUDIO_TRANS_CLEAR", &MSG_QUE_AUDIO_TRANS_CLEAR},
    {"VERSION235", "MSG_ERR_LOAD_LIBAV", &MSG_ERR_LOAD_LIBAV},
    {"VERSION235", "MSG_ERR_START_RECORD", &MSG_ERR_START_RECORD},
    {"VERSION235", "MSG_ERR_WRITE_RECORD", &MSG_ERR_WRITE_RECORD},
    {"VERSION235", "MSG_ERR_PROC_RECORD", &MSG_ERR_PROC_RECORD},
    {"VERSION235", "MSG_WAR_CONVERT_NO_FILES", &MSG_WAR_CONVERT_NO_FILES},
    {"VERSION235", "MSG_QUE_KEY_FRAME_RESET", &MSG_QUE_KEY_FRAME_RESET},
    {"VERSION400", "CAPTION_MODE_SNOW", &CAPTION_MODE_SNOW},
    {"VERSION400", "CAPTION_PAGE_SNOW", &CAPTION_PAGE_SNOW},
    {"VERSION400", "CAPTION_PAGE_LAYERS", &CAPTION_PAGE_LAYERS},
    {"VERSION400", "CAPTION_SNOW_PARAMS_USER", &CAPTION_SNOW_PARAMS_USER},
    {"VERSION400", "CAPTION_SNOW_PARAMS_CAP", &CAPTION_SNOW_PARAMS_CAP},
    {"VERSION400", "CAPTION_SNOW_PARAMS_TITLE", &CAPTION_SNOW_PARAMS_TITLE},
    {"VERSION400", "CAPTION_SNOW_DEF_PARAMS", &CAPTION_SNOW_DEF_PARAMS},
    {"VERSION400", "CAPTION_FINISH_DONE", &CAPTION_FINISH_DONE},
    {"VERSION400", "CAPTION_WIZARD_PAGE_1", &CAPTION_WIZARD_PAGE_1},
    {"VERSION400", "CAPTION_WIZARD_PAGE_2", &CAPTION_WIZARD_PAGE_2},
    {"VERSION400", "CAPTION_WIZARD_PAGE_3", &CAPTION_WIZARD_PAGE_3},
    {"VERSION400", "CAPTION_WIZARD_ALL_FOLDERS", &CAPTION_WIZARD_ALL_FOLDERS},
    {"VERSION400", "CAPTION_LAYER_PARTICLES", &CAPTION_LAYER_PARTICLES},
    {"VERSION400", "CAPTION_PARTIC_PARAMS_USER", &CAPTION_PARTIC_PARAMS_USER},
    {"VERSION400", "CAPTION_PARTIC_WRITE_TEXT", &CAPTION_PARTIC_WRITE_TEXT},
    {"VERSION400", "CAPTION_PARTIC_PARAMS_CAP", &CAPTION_PARTIC_PARAMS_CAP},
    {"VERSION400", "CAPTION_PARTIC_PARAMS_TITLE", &CAPTION_PARTIC_PARAMS_TITLE},
    {"VERSION400", "CAPTION_PARTIC_DEF_PARAMS", &CAPTION_PARTIC_DEF_PARAMS},
    {"VERSION400", "CAPTION_COLORS_PARAMS_USER", &CAPTION_COLORS_PARAMS_USER},
    {"VERSION400", "CAPTION_PART_HINT_ANGLE", &CAPTION_PART_HINT_ANGLE},
    {"VERSION400", "CAPTION_PART_ALL_FOLDERS", &CAPTION_PART_ALL_FOLDERS},
    {"VERSION400", "CAPTION_ALL_CATEGORYS", &CAPTION_ALL_CATEGORYS},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_1", &CAPTION_CLIPART_CATEGORY_1},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_2", &CAPTION_CLIPART_CATEGORY_2},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_3", &CAPTION_CLIPART_CATEGORY_3},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_4", &CAPTION_CLIPART_CATEGORY_4},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_5", &CAPTION_CLIPART_CATEGORY_5},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_6", &CAPTION_CLIPART_CATEGORY_6},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_7", &CAPTION_CLIPART_CATEGORY_7},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_8", &CAPTION_CLIPART_CATEGORY_8},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_9", &CAPTION_CLIPART_CATEGORY_9},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_10", &CAPTION_CLIPART_CATEGORY_10},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_11", &CAPTION_CLIPART_CATEGORY_11},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_12", &CAPTION_CLIPART_CATEGORY_12},
    {"VERSION400", "CAPTION_CLIPART_CATEGORY_13", &CAPTION_CLIPART_CATEGORY_13},
    {"VERSION400", "CAPTION_CONVERT_NO_FILES", &CAPTION_CONVERT_NO_FILES},
    {"VERSION400", "CAPTION_PLAY_SHOW_TEMPLATE", &CAPTION_PLAY_SHOW_TEMPLATE},
    {"VERSION400", "MSG_QUE_NEW_SNOW", &MSG_QUE_NEW_SNOW},
    {"VERSION400", "MSG_QUE_DEL_SNOW_PARAMS", &MSG_QUE_DEL_SNOW_PARAMS},
    {"VERSION400", "MSG_QUE_REPLACE_SNOW_PARAMS", &MSG_QUE_REPLACE_SNOW_PARAMS},
    {"VERSION400", "MSG_QUE_DELETE_SNOW", &MSG_QUE_DELETE_SNOW},
    {"VERSION400", "MSG_ERR_NOT_LOAD_TEMPLATE", &MSG_ERR_NOT_LOAD_TEMPLATE},
    {"VERSION400", "MSG_INF_NOT_FOUND_IN_DIR", &MSG_INF_NOT_FOUND_IN_DIR},
    {"VERSION400", "MSG_QUE_CLEAR_WIZARD_PHOTOS", &MSG_QUE_CLEAR_WIZARD_PHOTOS},
    {"VERSION400", "MSG_QUE_DEL_PART_PARAMS", &MSG_QUE_DEL_PART_PARAMS},
    {"VERSION400", "MSG_QUE_PART_REPLACE_PARAMS", &MSG_QUE_PART_REPLACE_PARAMS},
    {"VERSION400", "CAPTION_PRODUCT_NAME", &CAPTION_PRODUCT_NAME},
    {"VERSION400", "EVENT_NEW_TEMPLATES_TITLE", &EVENT_NEW_TEMPLATES_TITLE},
    {"VERSION400", "EVENT_NEW_TEMPLATES_TEXT", &EVENT_NEW_TEMPLATES_TEXT},
    {"VERSION400", "EVENT_SOCIAL_TITLE", &EVENT_SOCIAL_TITLE},
    {"VERSION400", "EVENT_SOCIAL_TEXT", &EVENT_SOCIAL_TEXT},
    {"VERSION600", "CAPTION_CLEAR_MUSIC", &CAPTION_CLEAR_MUSIC},
    {"VERSION600", "CAPTION_CLEAR_RECORDS", &CAPTION_CLEAR_RECORDS},
    {"VERSION600", "CAPTION_MUSIC_ALL_LENGTH", &CAPTION_MUSIC_ALL_LENGTH},
    {"VERSION600", "CAPTION_RECORDS_ALL_LENGTH", &CAPTION_RECORDS_ALL_LENGTH},
    {"VERSION600", "CAPTION_AUDIO_PAGE_SHOW_TIME", &CAPTION_AUDIO_PAGE_SHOW_TIME},
    {"VERSION600", "CAPTION_REC_PLAY", &CAPTION_REC_PLAY},
    {"VERSION600", "CAPTION_REC_STOP", &CAPTION_REC_STOP},
    {"VERSION600", "CAPTION_ADD_REC_TO_PROJECT", &CAPTION_ADD_REC_TO_PROJECT},
    {"VERSION600", "CAPTION_UPDATES_DOWNLOAD", &CAPTION_UPDATES_DOWNLOAD},
    {"VERSION600", "CAPTION_UPDATES_NEW_FEATURES", &CAPTION_UPDATES_NEW_FEATURES},
    {"VERSION600", "CAPTION_PARAMS", &CAPTION_PARAMS},
    {"VERSION600", "CAPTION_TL_ADD_FRAME", &CAPTION_TL_ADD_FRAME},
    {"VERSION600", "CAPTION_TL_CUT_MUSIC", &CAPTION_TL_CUT_MUSIC},
    {"VERSION600", "CAPTION_TL_DURATION", &CAPTION_TL_DURATION},
    {"VERSION600", "CAPTION_TL_TRANS_DURATION", &CAPTION_TL_TRANS_DURATION},
    {"VERSION600", "CAPTION_TL_FOR_RECORDS", &CAPTION_TL_FOR_RECORDS},
    {"VERSION600", "CAPTION_TL_FOR_MUSIC", &CAPTION_TL_FOR_MUSIC},
    {"VERSION600", "CAPTION_TL_STAR_BUTTON", &CAPTION_TL_STAR_BUTTON},
    {"VERSION600", "CAPTION_TL_TEXT_BUTTON", &CAPTION_TL_TEXT_BUTTON},
    {"VERSION600", "CAPTION_TL_STORYBOARD", &CAPTION_TL_STORYBOARD},
    {"VERSION600", "CAPTION_TL_TIME_LINE", &CAPTION_TL_TIME_LINE},
    {"VERSION600", "CAPTION_TL_TIME_SEC", &CAPTION_TL_TIME_SEC},
    {"VERSION600", "MSG_QUE_CLEAR_RECORDS", &MSG_QUE_CLEAR_RECORDS},
    {"VERSION715", "CAPTION_DEFAULT_TEXT", &CAPTION_DEFAULT_TEXT},
    {"VERSION715", "CAPTION_APPLY_TEXT_STYLE", &CAPTION_APPLY_TEXT_STYLE},
    {"VERSION715", "CAPTION_PLAYER_SOUND_OFF", &CAPTION_PLAYER_SOUND_OFF},
    {"VERSION715", "CAPTION_PLAYER_SOUND_ON", &CAPTION_PLAYER_SOUND_ON},
    {"VERSION715", "CAPTION_CUT_VIDEO_TIME_1", &CAPTION_CUT_VIDEO_TIME_1},
    {"VERSION715", "CAPTION_CUT_VIDEO_TIME_2", &CAPTION_CUT_VIDEO_TIME_2},
    {"VERSION715", "CAPTION_VIEW_VIDEO", &CAPTION_VIEW_VIDEO},
    {"VERSION715", "CAPTION_TIMELINE_ADD_FILES", &CAPTION_TIMELINE_ADD_FILES},
    {"VERSION715", "CAPTION_COLLAGE_TITLE_1", &CAPTION_COLLAGE_TITLE_1},
    {"VERSION715", "CAPTION_COLLAGE_TITLE_2", &CAPTION_COLLAGE_TITLE_2},
    {"VERSION715", "CAPTION_COLLAGE_TITLE_3", &CAPTION_COLLAGE_TITLE_3},
    {"VERSION715", "CAPTION_COLLAGE_SUBTITLE_1", &CAPTION_COLLAGE_SUBTITLE_1},
    {"VERSION715", "CAPTION_COLLAGE_SUBTITLE_2", &CAPTION_COLLAGE_SUBTITLE_2},
    {"VERSION715", "CAPTION_COLLAGE_SUBTITLE_3", &CAPTION_COLLAGE_SUBTITLE_3},
    {"VERSION715", "CAPTION_COLLAGE_DEL_1", &CAPTION_COLLAGE_DEL_1},
    {"VERSION715", "CAPTION_COLLAGE_DEL_2", &CAPTION_COLLAGE_DEL_2},
    {"VERSION715", "CAPTION_COLLAGE_DEL_3", &CAPTION_COLLAGE_DEL_3},
    {"VERSION715", "CAPTION_COLLAGES_OTHERS", &CAPTION_COLLAGES_OTHERS},
    {"VERSION715", "CAPTION_VIDEO_FILTER_1", &CAPTION_VIDEO_FILTER_1},
    {"VERSION715", "CAPTION_VIDEO_FILTER_2", &CAPTION_VIDEO_FILTER_2},
    {"VERSION715", "MSG_INF_APPLY_EFFECTS_VIDEO", &MSG_INF_APPLY_EFFECTS_VIDEO},
    {"VERSION715", "MSG_QUE_APPLY_EFFECTS_VIDEO", &MSG_QUE_APPLY_EFFECTS_VIDEO},
    {"VERSION800", "CAPTION_PHOTO_TITLE", &CAPTION_PHOTO_TITLE},
    {"VERSION800", "CAPTION_GIF_TITLE", &CAPTION_GIF_TITLE},
    {"VERSION800", "CAPTION_ANIM_TEXT_ADD_ANIM", &CAPTION_ANIM_TEXT_ADD_ANIM},
    {"VERSION800", "CAPTION_ANIM_TEXT_EDIT_ANIM", &CAPTION_ANIM_TEXT_EDIT_ANIM},
    {"VERSION800", "CAPTION_ANIM_TEXT_ADD_LAYER_1", &CAPTION_ANIM_TEXT_ADD_LAYER_1},
    {"VERSION800", "CAPTION_ANIM_TEXT_ADD_LAYER_2", &CAPTION_ANIM_TEXT_ADD_LAYER_2},
    {"VERSION800", "CAPTION_ANIM_TEXT_ADD_LAYER_3", &CAPTION_ANIM_TEXT_ADD_LAYER_3},
    {"VERSION800", "CAPTION_ANIM_TEXT_ADD_LAYER_4", &CAPTION_ANIM_TEXT_ADD_LAYER_4},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_1", &CAPTION_ANIM_TEXT_RANDOM_1},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_2", &CAPTION_ANIM_TEXT_RANDOM_2},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_3", &CAPTION_ANIM_TEXT_RANDOM_3},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_4", &CAPTION_ANIM_TEXT_RANDOM_4},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_5", &CAPTION_ANIM_TEXT_RANDOM_5},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_6", &CAPTION_ANIM_TEXT_RANDOM_6},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_7", &CAPTION_ANIM_TEXT_RANDOM_7},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_8", &CAPTION_ANIM_TEXT_RANDOM_8},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_9", &CAPTION_ANIM_TEXT_RANDOM_9},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_10", &CAPTION_ANIM_TEXT_RANDOM_10},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_11", &CAPTION_ANIM_TEXT_RANDOM_11},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_12", &CAPTION_ANIM_TEXT_RANDOM_12},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_13", &CAPTION_ANIM_TEXT_RANDOM_13},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_14", &CAPTION_ANIM_TEXT_RANDOM_14},
    {"VERSION800", "CAPTION_ANIM_TEXT_RANDOM_15", &CAPTION_ANIM_TEXT_RANDOM_15},
    {"VERSION800", "CAPTION_STOP_FRAME_FILTER_1", &CAPTION_STOP_FRAME_FILTER_1},
    {"VERSION800", "CAPTION_STOP_FRAME_FILTER_2", &CAPTION_STOP_FRAME_FILTER_2},
    {"VERSION800", "CAPTION_STOP_FRAME_FILTER_3", &CAPTION_STOP_FRAME_FILTER_3},
    {"VERSION800", "MSG_QUE_ANIM_TEXT_DEL_ANIM", &MSG_QUE_ANIM_TEXT_DEL_ANIM},
    {"VERSION800", "MSG_INF_MAX_VIDEO_LAYERS_1", &MSG_INF_MAX_VIDEO_LAYERS_1},
    {"VERSION800", "MSG_INF_MAX_VIDEO_LAYERS_2", &MSG_INF_MAX_VIDEO_LAYERS_2},
    {"VERSION800", "MSG_INF_MAX_VIDEO_LAYERS_3", &MSG_INF_MAX_VIDEO_LAYERS_3},
    {"VERSION825", "CAPTION_MUSIC_COLLECTION_FORM", &CAPTION_MUSIC_COLLECTION_FORM},
    {"VERSION825", "CAPTION_MUSIC_COLLECTION_TITLE", &CAPTION_MUSIC_COLLECTION_TITLE},
    {"VERSION825", "CAPTION_MUSIC_COLLECTION_BUTTON", &CAPTION_MUSIC_COLLECTION_BUTTON},
    {"VERSION825", "CAPTION_VID_CONVERT_FINAL_ABORTED", &CAPTION_VID_CONVERT_FINAL_ABORTED},
    {"VERSION950", "CAPTION_BACKGROUND_ALL_CATEGORYS", &CAPTION_BACKGROUND_ALL_CATEGORYS},
    {"VERSION950", "CAPTION_BACKGROUND_CATEGORY_1", &CAPTION_BACKGROUND_CATEGORY_1},
    {"VERSION950", "CAPTION_BACKGROUND_CATEGORY_2", &CAPTION_BACKGROUND_CATEGORY_2},
    {"VERSION950", "CAPTION_BACKGROUND_CATEGORY_3", &CAPTION_BACKGROUND_CATEGORY_3},
    {"VERSION950", "CAPTION_BACKGROUND_CATEGORY_4", &CAPTION_BACKGROUND_CATEGORY_4},
    {"VERSION950", "CAPTION_HINT_VOLUME_OFF", &CAPTION_HINT_VOLUME_OFF},
    {"VERSION950", "CAPTION_HINT_VOLUME_ON", &CAPTION_HINT_VOLUME_ON},
    {"VERSION950", "CAPTION_EXPORT_SELECT_FOLDER", &CAPTION_EXPORT_SELECT_FOLDER},
    {"VERSION950", "CAPTION_HINT_TV", &CAPTION_HINT_TV},
    {"VERSION950", "CAPTION_TV_GROUP", &CAPTION_TV_GROUP},
    {"VERSION950", "MSG_QUE_RANDOM_SLIDES", &MSG_QUE_RANDOM_SLIDES},
    {"VERSION950", "MSG_INF_EXPORT_PROJECT_FINISH", &MSG_INF_EXPORT_PROJECT_FINISH},
    {"VERSION950", "MSG_ERR_EXPORT_PROJECT", &MSG_ERR_EXPORT_PROJECT},
    {"VERSION950", "MSG_QUE_WATERMARK_SET_DEFAULT", &MSG_QUE_WATERMARK_SET_DEFAULT},
    {"VERSION950", "MSG_INF_NOT_ADD_FILES", &MSG_INF_NOT_ADD_FILES},
    {"VERSION1000", "CAPTION_UNINSTALL", &CAPTION_UNINSTALL},
    {"VERSION1000", "CAPTION_LAYER_SLIDE_1", &CAPTION_LAYER_SLIDE_1},
    {"VERSION1000", "CAPTION_LAYER_SLIDE_2", &CAPTION_LAYER_SLIDE_2},
    {"VERSION1000", "CAPTION_TRANSITIONS_1", &CAPTION_TRANSITIONS_1},
    {"VERSION1000", "CAPTION_TRANSITIONS_2", &CAPTION_TRANSITIONS_2},
    {"VERSION1000", "CAPTION_TRANSITIONS_3", &CAPTION_TRANSITIONS_3},
    {"VERSION1000", "CAPTION_TRANSITIONS_4", &CAPTION_TRANSITIONS_4},
    {"VERSION1000", "CAPTION_DEF_TRANS_CATEGORY_NAME", &CAPTION_DEF_TRANS_CATEGORY_NAME},
    {"VERSION1000", "CAPTION_EDITOR_TRANSITIONS_TEMP", &CAPTION_EDITOR_TRANSITIONS_TEMP},
    {"VERSION1000", "CAPTION_NEW_TRANSITIONS", &CAPTION_NEW_TRANSITIONS},
    {"VERSION1000", "CAPTION_LAYER_SLIDE_FOR_PREVIEW_1", &CAPTION_LAYER_SLIDE_FOR_PREVIEW_1},
    {"VERSION1000", "CAPTION_LAYER_SLIDE_FOR_PREVIEW_2", &CAPTION_LAYER_SLIDE_FOR_PREVIEW_2},
    {"VERSION1000", "CAPTION_EDITOR_VIDEO_TITLE_1", &CAPTION_EDITOR_VIDEO_TITLE_1},
    {"VERSION1000", "CAPTION_EDITOR_VIDEO_TITLE_2", &CAPTION_EDITOR_VIDEO_TITLE_2},
    {"VERSION1000", "CAPTION_PHOTO_TITLE_REFLECT", &CAPTION_PHOTO_TITLE_REFLECT},
    {"VERSION1000", "CAPTION_GIF_TITLE_REFLECT", &CAPTION_GIF_TITLE_REFLECT},
    {"VERSION1000", "CAPTION_USER_TEMPLATE_SHOWS", &CAPTION_USER_TEMPLATE_SHOWS},
    {"VERSION1000", "CAPTION_SUNLIGHT_ALL_CATEGORYS", &CAPTION_SUNLIGHT_ALL_CATEGORYS},
    {"VERSION1000", "CAPTION_SUNLIGHT_CATEGORY_1", &CAPTION_SUNLIGHT_CATEGORY_1},
    {"VERSION1000", "CAPTION_SUNLIGHT_CATEGORY_2", &CAPTION_SUNLIGHT_CATEGORY_2},
    {"VERSION1000", "CAPTION_SUNLIGHT_CATEGORY_3", &CAPTION_SUNLIGHT_CATEGORY_3},
    {"VERSION1000", "CAPTION_LAYER_SUNLIGHT", &CAPTION_LAYER_SUNLIGHT},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_1", &CAPTION_COLOR_DIALOG_1},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_2", &CAPTION_COLOR_DIALOG_2},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_3", &CAPTION_COLOR_DIALOG_3},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_4", &CAPTION_COLOR_DIALOG_4},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_5", &CAPTION_COLOR_DIALOG_5},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_6", &CAPTION_COLOR_DIALOG_6},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_7", &CAPTION_COLOR_DIALOG_7},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_8", &CAPTION_COLOR_DIALOG_8},
    {"VERSION1000", "CAPTION_COLOR_DIALOG_9", &CAPTION_COLOR_DIALOG_9},
    {"VERSION1000", "CAPTION_OK", &CAPTION_OK},
    {"VERSION1000", "CAPTION_SAVE_SHOW_TEMPLATE", &CAPTION_SAVE_SHOW_TEMPLATE},
    {"VERSION1000", "CAPTION_FILTER_GIF", &CAPTION_FILTER_GIF},
    {"VERSION1000", "CAPTION_DLG_WARNING", &CAPTION_DLG_WARNING},
    {"VERSION1000", "CAPTION_DLG_ERROR", &CAPTION_DLG_ERROR},
    {"VERSION1000", "CAPTION_DLG_INFORMATION", &CAPTION_DLG_INFORMATION},
    {"VERSION1000", "CAPTION_DLG_CONFIRM", &CAPTION_DLG_CONFIRM},
    {"VERSION1000", "CAPTION_DLG_YES", &CAPTION_DLG_YES},
    {"VERSION1000", "CAPTION_DLG_NO", &CAPTION_DLG_NO},
    {"VERSION1000", "CAPTION_DLG_OK", &CAPTION_DLG_OK},
    {"VERSION1000", "CAPTION_DLG_CANCEL", &CAPTION_DLG_CANCEL},
    {"VERSION1000", "CAPTION_DLG_HELP", &CAPTION_DLG_HELP},
    {"VERSION1000", "CAPTION_DLG_ABORT", &CAPTION_DLG_ABORT},
    {"VERSION1000", "CAPTION_DLG_RETRY", &CAPTION_DLG_RETRY},
    {"VERSION1000", "CAPTION_DLG_IGNORE", &CAPTION_DLG_IGNORE},
    {"VERSION1000", "CAPTION_DLG_ALL", &CAPTION_DLG_ALL},
    {"VERSION1000", "CAPTION_DLG_NOTOALL", &CAPTION_DLG_NOTOALL},
    {"VERSION1000", "CAPTION_DLG_YESTOALL", &CAPTION_DLG_YESTOALL},
    {"VERSION1000", "CAPTION_DLG_CLOSE", &CAPTION_DLG_CLOSE},
    {"VERSION1000", "MSG_QUE_SAVE_TRANSITION_TEMPLATE", &MSG_QUE_SAVE_TRANSITION_TEMPLATE},
    {"VERSION1000", "MSG_QUE_DELETE_TRANS_1", &MSG_QUE_DELETE_TRANS_1},
    {"VERSION1000", "MSG_QUE_DELETE_TRANS_2", &MSG_QUE_DELETE_TRANS_2},
    {"VERSION1000", "MSG_ERR_BAD_WIPECRAFTER_PATH", &MSG_ERR_BAD_WIPECRAFTER_PATH},
    {"VERSION1000", "MSG_ERR_TRANS_NOT_FOUND", &MSG_ERR_TRANS_NOT_FOUND},
    {"VERSION1000", "MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE", &MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE},
    {"VERSION1000", "MSG_INF_SAVE_SHOW_AS_TEMPLATE_OK", &MSG_INF_SAVE_SHOW_AS_TEMPLATE_OK},
    {"VERSION1000", "MSG_ERR_SAVE_SHOW_AS_TEMPLATE_SLIDES", &MSG_ERR_SAVE_SHOW_AS_TEMPLATE_SLIDES},
    {"VERSION1400", "CAPTION_WIZARD_RECOMMENDED_1", &CAPTION_WIZARD_RECOMMENDED_1},
    {"VERSION1400", "CAPTION_WIZARD_RECOMMENDED_2", &CAPTION_WIZARD_RECOMMENDED_2},
    {"VERSION1400", "CAPTION_WIZARD_RECOMMENDED_3", &CAPTION_WIZARD_RECOMMENDED_3},
    {"VERSION1400", "CAPTION_WIZARD_RECOMMENDED_1_PL", &CAPTION_WIZARD_RECOMMENDED_1_PL},
    {"VERSION1400", "CAPTION_WIZARD_RECOMMENDED_2_PL", &CAPTION_WIZARD_RECOMMENDED_2_PL},
    {"VERSION1400", "CAPTION_WIZARD_RECOMMENDED_3_PL", &CAPTION_WIZARD_RECOMMENDED_3_PL},
    {"VERSION1400", "CAPTION_EDIT_SLIDE_COPY_STR_1", &CAPTION_EDIT_SLIDE_COPY_STR_1},
    {"VERSION1400", "CAPTION_EDIT_SLIDE_COPY_STR_2", &CAPTION_EDIT_SLIDE_COPY_STR_2},
    {"VERSION1400", "CAPTION_EDIT_SLIDE_COPY_STR_3", &CAPTION_EDIT_SLIDE_COPY_STR_3},
    {"VERSION1400", "CAPTION_EMPTY_TEMPLATES", &CAPTION_EMPTY_TEMPLATES},
    {"VERSION1400", "CAPTION_PREVIEW_LAYERS_SHOW", &CAPTION_PREVIEW_LAYERS_SHOW},
    {"VERSION1400", "CAPTION_PREVIEW_LAYERS_HIDE", &CAPTION_PREVIEW_LAYERS_HIDE},
    {"VERSION1400", "CAPTION_UNIVERAL_FOLDER_5MIN", &CAPTION_UNIVERAL_FOLDER_5MIN},
    {"VERSION1400", "MSG_QUE_DEL_SHOW_TEMPLATE", &MSG_QUE_DEL_SHOW_TEMPLATE},
    {"VERSION1400", "EVENT_TITLE_VIDEO_COURSE", &EVENT_TITLE_VIDEO_COURSE},
    {"VERSION1400", "EVENT_TEXT_VIDEO_COURSE", &EVENT_TEXT_VIDEO_COURSE},
    {"VERSION1400", "EVENT_TITLE_NEW_TEMPLATES", &EVENT_TITLE_NEW_TEMPLATES},
    {"VERSION1400", "EVENT_TEXT_NEW_TEMPLATES", &EVENT_TEXT_NEW_TEMPLATES},
    {"VERSION1400", "EVENT_TITLE_NEW_VERSION_1", &EVENT_TITLE_NEW_VERSION_1},
    {"VERSION1400", "EVENT_TEXT_NEW_VERSION_1", &EVENT_TEXT_NEW_VERSION_1},
    {"VERSION1400", "EVENT_TEXT_NEW_VERSION_2", &EVENT_TEXT_NEW_VERSION_2},
    {"VERSION1400", "EVENT_TITLE_SOCIAL", &EVENT_TITLE_SOCIAL},
    {"VERSION1400", "EVENT_TEXT_SOCIAL", &EVENT_TEXT_SOCIAL},
    {"VERSION1400", "CAPTION_CONVERT_NOT_RESPONDING_2", &CAPTION_CONVERT_NOT_RESPONDING_2},
    {"VERSION1400", "CAPTION_MUSIC_LIB_MAIN", &CAPTION_MUSIC_LIB_MAIN},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_FIRST_1", &CAPTION_MUSIC_CATEGORY_FIRST_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_CATEGORIES_1", &CAPTION_MUSIC_CATEGORY_CATEGORIES_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_GENRES_1", &CAPTION_MUSIC_CATEGORY_GENRES_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_TEMPO_1", &CAPTION_MUSIC_CATEGORY_TEMPO_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_TIME_1", &CAPTION_MUSIC_CATEGORY_TIME_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_MOODS_1", &CAPTION_MUSIC_CATEGORY_MOODS_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_VOCAL_1", &CAPTION_MUSIC_CATEGORY_VOCAL_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_RATING_1", &CAPTION_MUSIC_CATEGORY_RATING_1},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_FIRST_2", &CAPTION_MUSIC_CATEGORY_FIRST_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_CATEGORIES_2", &CAPTION_MUSIC_CATEGORY_CATEGORIES_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_GENRES_2", &CAPTION_MUSIC_CATEGORY_GENRES_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_TEMPO_2", &CAPTION_MUSIC_CATEGORY_TEMPO_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_TIME_2", &CAPTION_MUSIC_CATEGORY_TIME_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_MOODS_2", &CAPTION_MUSIC_CATEGORY_MOODS_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_VOCAL_2", &CAPTION_MUSIC_CATEGORY_VOCAL_2},
    {"VERSION1400", "CAPTION_MUSIC_CATEGORY_RATING_2", &CAPTION_MUSIC_CATEGORY_RATING_2},
    {"VERSION1400", "CAPTION_MUSIC_ALL_TRACKS", &CAPTION_MUSIC_ALL_TRACKS},
    {"VERSION1400", "CAPTION_MUSIC_FAV_TRACKS", &CAPTION_MUSIC_FAV_TRACKS},
    {"VERSION1400", "CAPTION_MUSIC_USER_TRACKS", &CAPTION_MUSIC_USER_TRACKS},
    {"VERSION1400", "CAPTION_MUSIC_SEARCH_1", &CAPTION_MUSIC_SEARCH_1},
    {"VERSION1400", "CAPTION_MUSIC_SEARCH_2", &CAPTION_MUSIC_SEARCH_2},
    {"VERSION1400", "CAPTION_MUSIC_SEARCH_3", &CAPTION_MUSIC_SEARCH_3},
    {"VERSION1400", "CAPTION_MUSIC_DURATION", &CAPTION_MUSIC_DURATION},
    {"VERSION1400", "CAPTION_MUSIC_EMPTY_1", &CAPTION_MUSIC_EMPTY_1},
    {"VERSION1400", "CAPTION_MUSIC_EMPTY_2", &CAPTION_MUSIC_EMPTY_2},
    {"VERSION1400", "CAPTION_MUSIC_FILTER_OPEN_DIALOG", &CAPTION_MUSIC_FILTER_OPEN_DIALOG},
    {"VERSION1400", "CAPTION_MUSIC_FAVORITES_ON", &CAPTION_MUSIC_FAVORITES_ON},
    {"VERSION1400", "CAPTION_MUSIC_FAVORITES_OFF", &CAPTION_MUSIC_FAVORITES_OFF},
    {"VERSION1400", "CAPTION_MUSIC_PLAY_HINT_1", &CAPTION_MUSIC_PLAY_HINT_1},
    {"VERSION1400", "CAPTION_MUSIC_PLAY_HINT_2", &CAPTION_MUSIC_PLAY_HINT_2},
    {"VERSION1400", "MSG_MUSIC_FILE_NOT_DOWNLOAD_1", &MSG_MUSIC_FILE_NOT_DOWNLOAD_1},
    {"VERSION1400", "MSG_MUSIC_QUE_DEL_MY_COLLECTION", &MSG_MUSIC_QUE_DEL_MY_COLLECTION},
    {"VERSION1400", "MSG_MUSIC_NOT_ACCESS", &MSG_MUSIC_NOT_ACCESS},
    {"VERSION1400", "MSG_MUSIC_SUPPORT", &MSG_MUSIC_SUPPORT},
    {"VERSION1400", "CAPTION_LAYER_MASK", &CAPTION_LAYER_MASK},
    {"VERSION1400", "CAPTION_SHOW_HIDE_LAYERS_FORM_1", &CAPTION_SHOW_HIDE_LAYERS_FORM_1},
    {"VERSION1400", "CAPTION_SHOW_HIDE_LAYERS_FORM_2", &CAPTION_SHOW_HIDE_LAYERS_FORM_2},
    {"VERSION1400", "CAPTION_SHOW_HIDE_LAYERS_FORM_3", &CAPTION_SHOW_HIDE_LAYERS_FORM_3},
    {"VERSION1400", "CAPTION_SHOW_HIDE_LAYERS_FORM_4", &CAPTION_SHOW_HIDE_LAYERS_FORM_4},
    {"VERSION1400", "CAPTION_AFTER_REPLACE_VIDEO", &CAPTION_AFTER_REPLACE_VIDEO},
    {"VERSION1400", "CAPTION_AFTER_REPLACE_VIDEO_2_1", &CAPTION_AFTER_REPLACE_VIDEO_2_1},
    {"VERSION1400", "CAPTION_AFTER_REPLACE_VIDEO_2_2", &CAPTION_AFTER_REPLACE_VIDEO_2_2},
    {"VERSION1400", "MSG_QUE_SHOW_LAYERS_BAD_TIME", &MSG_QUE_SHOW_LAYERS_BAD_TIME},
    {"VERSION1470", "CAPTION_WAVE_SOURCE_MUSIC", &CAPTION_WAVE_SOURCE_MUSIC},
    {"VERSION1470", "CAPTION_WAVE_SOURCE_RECORDS", &CAPTION_WAVE_SOURCE_RECORDS},
    {"VERSION1470", "CAPTION_WAVE_SOURCE_SLIDE", &CAPTION_WAVE_SOURCE_SLIDE},
    {"VERSION1470", "CAPTION_WAVE_SOURCE_TRANS", &CAPTION_WAVE_SOURCE_TRANS},
    {"VERSION1470", "CAPTION_WITHOUT_TRANS", &CAPTION_WITHOUT_TRANS},
    {"VERSION1470", "CAPTION_TRACK_NAMES_FROM_TEMPLATE", &CAPTION_TRACK_NAMES_FROM_TEMPLATE},
    {"VERSION1470", "CAPTION_LAST_FONTS", &CAPTION_LAST_FONTS},
    {"VERSION1470", "CAPTION_ALL_FONTS", &CAPTION_ALL_FONTS},
    {"VERSION1470", "CAPTION_EDIT_TEXT_DLG", &CAPTION_EDIT_TEXT_DLG},
    {"VERSION1470", "MSG_ERR_NOT_DWNLD_TEMPLATE", &MSG_ERR_NOT_DWNLD_TEMPLATE},
    {"VERSION1470", "MSG_ERR_NOT_READ_TEMPLATE", &MSG_ERR_NOT_READ_TEMPLATE},
    {"VERSION1500", "CAPTION_PAN_ZOOM_TIMELINE", &CAPTION_PAN_ZOOM_TIMELINE},
    {"VERSION1500", "CAPTION_PAN_ZOOM_EFFECTS", &CAPTION_PAN_ZOOM_EFFECTS},
    {"VERSION1500", "CAPTION_SELECT_MASK", &CAPTION_SELECT_MASK},
    {"VERSION1500", "CAPTION_SELECT_NEW_MASK", &CAPTION_SELECT_NEW_MASK},
    {"VERSION1500", "CAPTION_SELECT_FRAME", &CAPTION_SELECT_FRAME},
    {"VERSION1500", "CAPTION_SELECT_NEW_FRAME", &CAPTION_SELECT_NEW_FRAME},
    {"VERSION1500", "MSG_QUE_RANDOM_TRANSITIONS", &MSG_QUE_RANDOM_TRANSITIONS},
    {"VERSION1470_2", "MSG_INF_NOT_RATE_CLICK", &MSG_INF_NOT_RATE_CLICK},
    {"VERSION1600", "CAPTION_EMPTY_LUT", &CAPTION_EMPTY_LUT},
    {"VERSION1600", "CAPTION_LOADER_RUN", &CAPTION_LOADER_RUN},
    {"VERSION1600", "CAPTION_FIRST_LOAD", &CAPTION_FIRST_LOAD},
    {"VERSION1600", "CAPTION_LOADER_MODULES", &CAPTION_LOADER_MODULES},
    {"VERSION1600", "CAPTION_QVX_MODE_DVD_TITLE", &CAPTION_QVX_MODE_DVD_TITLE},
    {"VERSION1600", "CAPTION_QVX_MODE_SITE_TITLE", &CAPTION_QVX_MODE_SITE_TITLE},
    {"VERSION1600", "CAPTION_QVX_LOAD_PROJECT", &CAPTION_QVX_LOAD_PROJECT},
    {"VERSION1600", "CAPTION_EFFECTS_APPLY_PROCESS", &CAPTION_EFFECTS_APPLY_PROCESS},
    {"VERSION1600", "MSG_QUE_EFFECTS_RESET", &MSG_QUE_EFFECTS_RESET},
    {"VERSION1600", "MSG_ERR_OPEN_PHOTO_EDITOR", &MSG_ERR_OPEN_PHOTO_EDITOR},
    {"VERSION1700", "CAPTION_ALL_EFFECTS", &CAPTION_ALL_EFFECTS},
    {"VERSION1700", "CAPTION_STORE_EFFECTS", &CAPTION_STORE_EFFECTS},
    {"VERSION1700", "CAPTION_WIZARD_EMPTY_PAGE_4", &CAPTION_WIZARD_EMPTY_PAGE_4},
    {"VERSION1700", "CAPTION_WIZARD_EMPTY_PAGE_5", &CAPTION_WIZARD_EMPTY_PAGE_5},
    {"VERSION1700", "CAPTION_CONVERT", &CAPTION_CONVERT},
    {"VERSION1700", "CAPTION_WRITEDVD", &CAPTION_WRITEDVD},
    {"VERSION1700", "CAPTION_QVX_TO_VIDEO", &CAPTION_QVX_TO_VIDEO},
    {"VERSION1700", "MSG_QUE_INSTA_1", &MSG_QUE_INSTA_1},
    {"VERSION1700", "MSG_QUE_IGTV_1", &MSG_QUE_IGTV_1},
    {"VERSION1700", "CAPTION_MEMO_USER_VIDEO_1", &CAPTION_MEMO_USER_VIDEO_1},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_CONVERT", &CAPTION_VIDEO_PAGE_CONVERT},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_FINISH", &CAPTION_VIDEO_PAGE_FINISH},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_ERROR", &CAPTION_VIDEO_PAGE_ERROR},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_SELDVD", &CAPTION_VIDEO_PAGE_SELDVD},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_MENU", &CAPTION_VIDEO_PAGE_MENU},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_EDMENU", &CAPTION_VIDEO_PAGE_EDMENU},
    {"VERSION1700", "CAPTION_VIDEO_PAGE_MAIN", &CAPTION_VIDEO_PAGE_MAIN},
    {"VERSION1700", "CAPTION_FLV_CAPTION_1", &CAPTION_FLV_CAPTION_1},
    {"VERSION1700", "CAPTION_VID_CONVERT_FINAL_ABORTED", &CAPTION_VID_CONVERT_FINAL_ABORTED},
    {"VERSION1700", "CAPTION_CONVERT_NOT_RESPONDING_2", &CAPTION_CONVERT_NOT_RESPONDING_2},
    {"VERSION1700", "CAPTION_QVX_MODE_DVD_TITLE", &CAPTION_QVX_MODE_DVD_TITLE},
    {"VERSION1700", "CAPTION_QVX_MODE_SITE_TITLE", &CAPTION_QVX_MODE_SITE_TITLE},
    {"VERSION1700", "CAPTION_HINT_HD_1", &CAPTION_HINT_HD_1},
    {"VERSION1700", "CAPTION_HINT_HD_2", &CAPTION_HINT_HD_2},
    {"VERSION1700", "CAPTION_ITEM_HD_1", &CAPTION_ITEM_HD_1},
    {"VERSION1700", "CAPTION_ITEM_HD_2", &CAPTION_ITEM_HD_2},
    {"VERSION1700", "MSG_VID_CONVERT_FINAL", &MSG_VID_CONVERT_FINAL},
    {"VERSION1700", "MSG_QUE_STOP_VIDEO", &MSG_QUE_STOP_VIDEO},
    {"VERSION1700", "MSG_ERR_NOT_FOUND_QVXEXE", &MSG_ERR_NOT_FOUND_QVXEXE},
    {"VERSION1700", "MSG_INF_DVD_COMPLETE", &MSG_INF_DVD_COMPLETE},
    {"VERSION1700", "MSG_ERR_DVD_ERROR", &MSG_ERR_DVD_ERROR},
    {"VERSION1700", "CAPTION_NEWS2_CLOSE", &CAPTION_NEWS2_CLOSE},
    {"VERSION1700", "CAPTION_NEWS2_CAPTION", &CAPTION_NEWS2_CAPTION},
    {"VERSION1700", "CAPTION_NEWS2_CHECKBOX", &CAPTION_NEWS2_CHECKBOX},
    {"VERSION1950", "CAPTION_PRESETS_OFF", &CAPTION_PRESETS_OFF},
    {"VERSION1950", "CAPTION_PRESETS_CUSTOM", &CAPTION_PRESETS_CUSTOM},
    {"VERSION1950", "CAPTION_WIZARD_SORT_1", &CAPTION_WIZARD_SORT_1},
    {"VERSION1950", "CAPTION_WIZARD_SORT_2", &CAPTION_WIZARD_SORT_2},
    {"VERSION1950", "CAPTION_WIZARD_SORT_3", &CAPTION_WIZARD_SORT_3},
    {"VERSION1950", "CAPTION_WIZARD_SORT_4", &CAPTION_WIZARD_SORT_4},
    {"VERSION1950", "MSG_ERR_NOT_DOWNLOAD_PREVIEW_TEMPLATE", &MSG_ERR_NOT_DOWNLOAD_PREVIEW_TEMPLATE},
    {"VERSION1950", "MSG_ERR_NOT_ADD_MUSIC", &MSG_ERR_NOT_ADD_MUSIC},
    {"VERSION1950", "MSG_QUE_WIZARD_EMPTY_RESET_CUSTOMS", &MSG_QUE_WIZARD_EMPTY_RESET_CUSTOMS},
    {"VERSION1950", "MSG_QUE_CLEAR_WIZARD_EMPTY", &MSG_QUE_CLEAR_WIZARD_EMPTY},
    {"VERSION1950", "CAPTION_LAYER_ANIM_PHOTO", &CAPTION_LAYER_ANIM_PHOTO},
    {"VERSION1950", "CAPTION_ANIM_EDITOR_PLAY", &CAPTION_ANIM_EDITOR_PLAY},
    {"VERSION1950", "CAPTION_ANIM_EDITOR_STOP", &CAPTION_ANIM_EDITOR_STOP},
    {"VERSION1950", "CAPTION_ANIM_PHOTO_EFFECTS", &CAPTION_ANIM_PHOTO_EFFECTS},
    {"VERSION1950", "MSG_ERR_QVX_ENCODER_MESSAGE_1", &MSG_ERR_QVX_ENCODER_MESSAGE_1},
    {"VERSION1950", "MSG_ERR_QVX_ENCODER_MESSAGE_2", &MSG_ERR_QVX_ENCODER_MESSAGE_2},
    {"VERSION1950", "MSG_INF_NOT_FOUND_VECTORS", &MSG_INF_NOT_FOUND_VECTORS},
    {"VERSION1950", "MSG_QUE_CLEAR_ANIM_DATA", &MSG_QUE_CLEAR_ANIM_DATA},
    {"VERSION1950", "MSG_INF_ANIM_DEL_OBJECTS", &MSG_INF_ANIM_DEL_OBJECTS},
    {"VERSION1950", "MSG_QUE_DEL_ANIM_VECTOR", &MSG_QUE_DEL_ANIM_VECTOR},
    {"VERSION1950", "MSG_QUE_DEL_ANIM_ANCHOR", &MSG_QUE_DEL_ANIM_ANCHOR},
    {"VERSION1950", "MSG_INF_NOT_LOAD_BIN_ANIMDATA", &MSG_INF_NOT_LOAD_BIN_ANIMDATA},
    {"VERSION1950", "MSG_QUE_SAVE_CHANGES_ANIM_PHOTO", &MSG_QUE_SAVE_CHANGES_ANIM_PHOTO},
    {"VERSION1950", "MSG_QUE_ANIM_PHOTO_REPLACE_1", &MSG_QUE_ANIM_PHOTO_REPLACE_1},
    {"VERSION1950", "MSG_QUE_ANIM_PHOTO_REPLACE_2", &MSG_QUE_ANIM_PHOTO_REPLACE_2},
    {"VERSION1950", "MSG_ERR_ANIM_GENERATE", &MSG_ERR_ANIM_GENERATE},
    {"VERSION1950", "MSG_ERR_ANIM_PREVIEW", &MSG_ERR_ANIM_PREVIEW},
    {"VERSION2000", "CAPTION_VW_MONO", &CAPTION_VW_MONO},
    {"VERSION2000", "CAPTION_VW_STEREO", &CAPTION_VW_STEREO},
    {"VERSION2000", "CAPTION_VW_KBIT", &CAPTION_VW_KBIT},
    {"VERSION2000", "CAPTION_VW_KHZ", &CAPTION_VW_KHZ},
    {"VERSION2000", "CAPTION_VW_HZ", &CAPTION_VW_HZ},
    {"VERSION2000", "CAPTION_VW_MB", &CAPTION_VW_MB},
    {"VERSION2000", "CAPTION_VW_FORMAT_TITLE", &CAPTION_VW_FORMAT_TITLE},
    {"VERSION2000", "CAPTION_VW_DEVICES_TITLE", &CAPTION_VW_DEVICES_TITLE},
    {"VERSION2000", "CAPTION_VW_SITES_TITLE", &CAPTION_VW_SITES_TITLE},
    {"VERSION2000", "CAPTION_VW_SITES_TITLE_FLV", &CAPTION_VW_SITES_TITLE_FLV},
    {"VERSION2000", "CAPTION_VW_FORMATS_TITLE_1", &CAPTION_VW_FORMATS_TITLE_1},
    {"VERSION2000", "CAPTION_VW_FORMATS_TITLE_2", &CAPTION_VW_FORMATS_TITLE_2},
    {"VERSION2000", "CAPTION_VW_FORMATS_TITLE_3", &CAPTION_VW_FORMATS_TITLE_3},
    {"VERSION2000", "CAPTION_VW_FORMATS_MORE_1", &CAPTION_VW_FORMATS_MORE_1},
    {"VERSION2000", "CAPTION_VW_FORMATS_MORE_2", &CAPTION_VW_FORMATS_MORE_2},
    {"VERSION2000", "CAPTION_VW_FORMATS_MORE_3", &CAPTION_VW_FORMATS_MORE_3},
    {"VERSION2000", "CAPTION_VW_FORMATS_MORE_TITLE_1", &CAPTION_VW_FORMATS_MORE_TITLE_1},
    {"VERSION2000", "CAPTION_VW_FORMATS_MORE_TITLE_2", &CAPTION_VW_FORMATS_MORE_TITLE_2},
    {"VERSION2000", "CAPTION_VW_FORMATS_MORE_TITLE_3", &CAPTION_VW_FORMATS_MORE_TITLE_3},
    {"VERSION2000", "CAPTION_VW_SELECT_PATH", &CAPTION_VW_SELECT_PATH},
    {"VERSION2000", "CAPTION_VW_DEF_FILE_NAME", &CAPTION_VW_DEF_FILE_NAME},
    {"VERSION2000", "CAPTION_VW_LEFT_TIME", &CAPTION_VW_LEFT_TIME},
    {"VERSION2000", "CAPTION_VW_RIGHT_TIME", &CAPTION_VW_RIGHT_TIME},
    {"VERSION2000", "CAPTION_VW_HTML_TITLE", &CAPTION_VW_HTML_TITLE},
    {"VERSION2000", "CAPTION_VW_OPEN_HTML_CODE", &CAPTION_VW_OPEN_HTML_CODE},
    {"VERSION2000", "CAPTION_VW_DVD_TITLE", &CAPTION_VW_DVD_TITLE},
    {"VERSION2000", "CAPTION_VW_DVD_MODE_1", &CAPTION_VW_DVD_MODE_1},
    {"VERSION2000", "CAPTION_VW_DVD_MODE_2", &CAPTION_VW_DVD_MODE_2},
    {"VERSION2000", "CAPTION_VW_DVD_MODE_3", &CAPTION_VW_DVD_MODE_3},
    {"VERSION2000", "CAPTION_VW_MEMO_DVD_1", &CAPTION_VW_MEMO_DVD_1},
    {"VERSION2000", "CAPTION_VW_MEMO_DVD_2", &CAPTION_VW_MEMO_DVD_2},
    {"VERSION2000", "CAPTION_VW_MEMO_DVD_3", &CAPTION_VW_MEMO_DVD_3},
    {"VERSION2000", "CAPTION_VW_DVD_TITLE_MODE_1", &CAPTION_VW_DVD_TITLE_MODE_1},
    {"VERSION2000", "CAPTION_VW_DVD_TITLE_MODE_2", &CAPTION_VW_DVD_TITLE_MODE_2},
    {"VERSION2000", "CAPTION_VW_DVD_TITLE_MODE_3", &CAPTION_VW_DVD_TITLE_MODE_3},
    {"VERSION2000", "CAPTION_VW_ITEM_DVD_1", &CAPTION_VW_ITEM_DVD_1},
    {"VERSION2000", "CAPTION_VW_ITEM_DVD_2", &CAPTION_VW_ITEM_DVD_2},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_1", &CAPTION_VW_SAVE_TITLE_1},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_2", &CAPTION_VW_SAVE_TITLE_2},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_3", &CAPTION_VW_SAVE_TITLE_3},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_4", &CAPTION_VW_SAVE_TITLE_4},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_DVD_1", &CAPTION_VW_SAVE_TITLE_DVD_1},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_DVD_2", &CAPTION_VW_SAVE_TITLE_DVD_2},
    {"VERSION2000", "CAPTION_VW_SAVE_TITLE_DVD_3", &CAPTION_VW_SAVE_TITLE_DVD_3},
    {"VERSION2000", "CAPTION_VW_DVD_SELECT_PATH", &CAPTION_VW_DVD_SELECT_PATH},
    {"VERSION2000", "CAPTION_VW_DVD_OPEN_PATH", &CAPTION_VW_DVD_OPEN_PATH},
    {"VERSION2000", "CAPTION_VW_DVD_OPEN_ISO", &CAPTION_VW_DVD_OPEN_ISO},
    {"VERSION2000", "CAPTION_VW_DELETE_BORDERS", &CAPTION_VW_DELETE_BORDERS},
    {"VERSION2000", "CAPTION_VW_INFO_FORMAT_MP4", &CAPTION_VW_INFO_FORMAT_MP4},
    {"VERSION2000", "CAPTION_VW_INFO_FORMAT_AVI", &CAPTION_VW_INFO_FORMAT_AVI},
    {"VERSION2000", "CAPTION_VW_INFO_FORMAT_MKV", &CAPTION_VW_INFO_FORMAT_MKV},
    {"VERSION2000", "CAPTION_VW_INFO_FORMAT_WMV", &CAPTION_VW_INFO_FORMAT_WMV},
    {"VERSION2000", "CAPTION_VW_INFO_FORMAT_MPEG", &CAPTION_VW_INFO_FORMAT_MPEG},
    {"VERSION2000", "CAPTION_VW_TV_DEVICES", &CAPTION_VW_TV_DEVICES},
    {"VERSION2000", "CAPTION_VW_GAME_CONSOLES", &CAPTION_VW_GAME_CONSOLES},
    {"VERSION2000", "CAPTION_VW_MUSIC_PLAYERS", &CAPTION_VW_MUSIC_PLAYERS},
    {"VERSION2000", "CAPTION_VW_OTHER_SITES", &CAPTION_VW_OTHER_SITES},
    {"VERSION2000", "CAPTION_VW_OTHER_PHONES", &CAPTION_VW_OTHER_PHONES},
    {"VERSION2000", "MSG_VW_INF_FILENAME_EMPTY", &MSG_VW_INF_FILENAME_EMPTY},
    {"VERSION2000", "MSG_VW_INF_PATH_EMPTY", &MSG_VW_INF_PATH_EMPTY},
    {"VERSION2000", "MSG_VW_QUE_PATH_NOT_EXIST", &MSG_VW_QUE_PATH_NOT_EXIST},
    {"VERSION2000", "MSG_VW_INF_PATH_NOT_CREATE", &MSG_VW_INF_PATH_NOT_CREATE},
    {"VERSION2000", "MSG_VW_QUE_REPLACE_FILE", &MSG_VW_QUE_REPLACE_FILE},
    {"VERSION2000", "MSG_VW_ERR_DVD_MODULE_NONE", &MSG_VW_ERR_DVD_MODULE_NONE},
    {"VERSION2000", "MSG_VW_ERR_DVD_ERROR", &MSG_VW_ERR_DVD_ERROR},
    {"VERSION2000", "MSG_VW_ERR_DVD_BURN_1", &MSG_VW_ERR_DVD_BURN_1},
    {"VERSION2000", "MSG_VW_ERR_DVD_BURN_2", &MSG_VW_ERR_DVD_BURN_2},
    {"VERSION2000", "MSG_VW_ERR_DVD_BURN_3", &MSG_VW_ERR_DVD_BURN_3},
    {"VERSION2000", "MSG_VW_ERR_DVD_BURN_4", &MSG_VW_ERR_DVD_BURN_4},
    {"VERSION2000", "MSG_VW_ERR_DVD_BURN_5", &MSG_VW_ERR_DVD_BURN_5},
    {"VERSION2000", "MSG_VW_ERR_DVD_NOT_ADD", &MSG_VW_ERR_DVD_NOT_ADD},
    {"VERSION2000", "MSG_VW_ERR_DVD_NOT_REC", &MSG_VW_ERR_DVD_NOT_REC},
    {"VERSION2000", "MSG_VW_ERR_DVD_BURN", &MSG_VW_ERR_DVD_BURN},
    {"VERSION2000", "MSG_VW_QUE_STOP_CONVERT", &MSG_VW_QUE_STOP_CONVERT},
    {"VERSION2000", "CAPTION_EDITOR_SLIDE_INDEX", &CAPTION_EDITOR_SLIDE_INDEX},
    {"VERSION2000", "CAPTION_WIZARD_PAGE_PARAMS", &CAPTION_WIZARD_EMPTY_PAGE_4},
    {"VERSION2000", "CAPTION_WIZARD_PAGE_PREVIEW", &CAPTION_WIZARD_EMPTY_PAGE_5},
    {"VERSION2000", "CAPTION_WIZARD_PAGE_FINAL", &CAPTION_WIZARD_PAGE_FINAL},
    {"VERSION2000", "CAPTION_WIZARD_EMPTY_TOTALTIME", &CAPTION_WIZARD_EMPTY_TOTALTIME},
    {"VERSION2000", "CAPTION_LAYER_SNOW_CATEGORY_1", &CAPTION_LAYER_SNOW_CATEGORY_1},
    {"VERSION2000", "CAPTION_LAYER_SNOW_CATEGORY_2", &CAPTION_LAYER_SNOW_CATEGORY_2},
    {"VERSION2000", "CAPTION_LAYER_SNOW_CATEGORY_3", &CAPTION_LAYER_SNOW_CATEGORY_3},
    {"VERSION2000", "CAPTION_LAYER_SNOW_CATEGORY_4", &CAPTION_LAYER_SNOW_CATEGORY_4},
    {"VERSION2000", "CAPTION_RANDOM_PROCESS_TITLE", &CAPTION_RANDOM_PROCESS_TITLE},
    {"VERSION2000", "MSG_ERR_LOAD_PROJECT", &MSG_ERR_LOAD_PROJECT},
    {"VERSION2000", "MSG_ERR_CREATE_FILE", &MSG_ERR_CREATE_FILE},
    {"VERSION2000", "MSG_INF_RL_TEXT_REBOOT", &MSG_INF_RL_TEXT_REBOOT},
    {"VERSION2200", "CAPTION_LAYER_VIDEO_MASK", &CAPTION_LAYER_VIDEO_MASK},
    {"VERSION2200", "CAPTION_LAYER_ANIM_PATH", &CAPTION_LAYER_ANIM_PATH},
    {"VERSION2200", "CAPTION_MAP_MARKER_NAME", &CAPTION_MAP_MARKER_NAME},
    {"VERSION2200", "CAPTION_ANIM_PATH_EFFECTS", &CAPTION_ANIM_PATH_EFFECTS},
    {"VERSION2200", "MSG_QUE_MAP_LAYER_DEL_POINT", &MSG_QUE_MAP_LAYER_DEL_POINT},
    {"VERSION2200", "MSG_INF_MAP_LAYER_NONE_POINTS", &MSG_INF_MAP_LAYER_NONE_POINTS},
    {"VERSION2200", "MSG_QUE_MAP_LAYER_NEW_SLIDE_TIME", &MSG_QUE_MAP_LAYER_NEW_SLIDE_TIME},
    {"VERSION2200", "CAPTION_TEMPLATES_TITLES_ALL", &CAPTION_TEMPLATES_TITLES_ALL},
    {"VERSION2200", "CAPTION_TEMPLATES_TITLES_UNIV", &CAPTION_TEMPLATES_TITLES_UNIV},
    {"VERSION2200", "CAPTION_TEMPLATES_TITLES_SPEC", &CAPTION_TEMPLATES_TITLES_SPEC},
    {"VERSION2200", "CAPTION_TEMPLATES_TITLES_SIMPLE", &CAPTION_TEMPLATES_TITLES_SIMPLE},
    {"VERSION2200", "CAPTION_TEMPLATES_COLLAGES_ALL", &CAPTION_TEMPLATES_COLLAGES_ALL},
    {"VERSION2200", "CAPTION_TEMPLATES_COLLAGES_CATEGORY", &CAPTION_TEMPLATES_COLLAGES_CATEGORY},
    {"VERSION2200", "CAPTION_TEMPLATES_SCREENS_ALL", &CAPTION_TEMPLATES_SCREENS_ALL},
    {"VERSION2200", "CAPTION_TEMPLATES_SCREENS_ANIM", &CAPTION_TEMPLATES_SCREENS_ANIM},
    {"VERSION2200", "CAPTION_TEMPLATES_SCREENS_GLOW", &CAPTION_TEMPLATES_SCREENS_GLOW},
    {"VERSION2200", "CAPTION_TEMPLATES_SCREENS_STATIC", &CAPTION_TEMPLATES_SCREENS_STATIC},
    {"VERSION2200", "CAPTION_TEMPLATES_SCREENS_USER", &CAPTION_TEMPLATES_SCREENS_USER},
    {"VERSION2200", "CAPTION_TRANS_CAT_ALL", &CAPTION_TRANS_CAT_ALL},
    {"VERSION2200", "CAPTION_TRANS_TITLE_ALL", &CAPTION_TRANS_TITLE_ALL},
    {"VERSION2200", "CAPTION_TRANS_TITLE_STANDARD", &CAPTION_TRANS_TITLE_STANDARD},
    {"VERSION2200", "CAPTION_TRANS_TITLE_3D", &CAPTION_TRANS_TITLE_3D},
    {"VERSION2200", "CAPTION_TRANS_TITLE_GRADIENT", &CAPTION_TRANS_TITLE_GRADIENT},
    {"VERSION2200", "CAPTION_TRANS_TITLE_NEW", &CAPTION_TRANS_TITLE_NEW},
    {"VERSION2200", "CAPTION_TRANS_TITLE_DOUBLE", &CAPTION_TRANS_TITLE_DOUBLE},
    {"VERSION2200", "CAPTION_EFFECTS_CAT_ALL", &CAPTION_EFFECTS_CAT_ALL},
    {"VERSION2200", "CAPTION_EFFECTS_FAVORITES", &CAPTION_EFFECTS_FAVORITES},
    {"VERSION2200", "CAPTION_PROJECT_LENGTH", &CAPTION_PROJECT_LENGTH},
    {"VERSION2200", "CAPTION_SLIDES_OF_SHOW_1", &CAPTION_SLIDES_OF_SHOW_1},
    {"VERSION2200", "CAPTION_SLIDES_OF_SHOW_2", &CAPTION_SLIDES_OF_SHOW_2},
    {"VERSION2200", "CAPTION_RESTORE_WINDOW_1", &CAPTION_RESTORE_WINDOW_1},
    {"VERSION2200", "CAPTION_RESTORE_WINDOW_2", &CAPTION_RESTORE_WINDOW_2},
    {"VERSION2200", "CAPTION_EMPTY_USER_TEMPLATES", &CAPTION_EMPTY_USER_TEMPLATES},
    {"VERSION2200", "CAPTION_AUDIO_CATEGORIES_MUSIC", &CAPTION_AUDIO_CATEGORIES_MUSIC},
    {"VERSION2200", "CAPTION_AUDIO_CATEGORIES_RECORDS", &CAPTION_AUDIO_CATEGORIES_RECORDS},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_TITLES", &CAPTION_TEMPLATES_CATEGORIES_TITLES},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_COLLAGES", &CAPTION_TEMPLATES_CATEGORIES_COLLAGES},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS", &CAPTION_TEMPLATES_CATEGORIES_SCREENS},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_TITLES_1", &CAPTION_TEMPLATES_CATEGORIES_TITLES_1},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_TITLES_2", &CAPTION_TEMPLATES_CATEGORIES_TITLES_2},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_TITLES_3", &CAPTION_TEMPLATES_CATEGORIES_TITLES_3},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_TITLES_4", &CAPTION_TEMPLATES_CATEGORIES_TITLES_4},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS_1", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_1},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS_2", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_2},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS_3", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_3},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS_4", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_4},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS_5", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_5},
    {"VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_OTHERS", &CAPTION_TEMPLATES_CATEGORIES_OTHERS},
    {"VERSION2200", "CAPTION_EFFECTS_CATEGORIES_OTHERS", &CAPTION_EFFECTS_CATEGORIES_OTHERS},
    {"VERSION2200", "CAPTION_TRANS_CATEGORIES_OTHERS", &CAPTION_TRANS_CATEGORIES_OTHERS},
    {"VERSION2300", "CAPTION_SEARCH_TEMPLATES_5MIN", &CAPTION_SEARCH_TEMPLATES_5MIN},
    {"VERSION2300", "CAPTION_FIRST_SLIDE_TITLE", &CAPTION_FIRST_SLIDE_TITLE},
    {"VERSION2300", "CAPTION_LAST_SLIDE_TITLE", &CAPTION_LAST_SLIDE_TITLE},
    {"VERSION2300", "CAPTION_LAST_SLIDE_PART", &CAPTION_LAST_SLIDE_PART},
    {"VERSION2300", "CAPTION_WIZARD_ADD_PHOTOS_FINISH", &CAPTION_WIZARD_ADD_PHOTOS_FINISH},
    {"VERSION2300", "MSG_QUE_WIZARD_RANDOM", &MSG_QUE_WIZARD_RANDOM},
    {"VERSION2300", "MSG_INF_WIZARD_EMPTY", &MSG_INF_WIZARD_EMPTY},
    {"VERSION2300", "MSG_QUE_WIZARD_FILL_EMPTY", &MSG_QUE_WIZARD_FILL_EMPTY},
    {"VERSION23001", "CAPTION_WEB_BROWSER_ERROR_1", &CAPTION_WEB_BROWSER_ERROR_1},
    {"VERSION23001", "CAPTION_WEB_BROWSER_ERROR_2", &CAPTION_WEB_BROWSER_ERROR_2},
    {"VERSION23001", "CAPTION_WEB_BROWSER_ERROR_3", &CAPTION_WEB_BROWSER_ERROR_3},
    {"VERSION23001", "CAPTION_WEB_BROWSER_LANG_CODE", &CAPTION_WEB_BROWSER_LANG_CODE},
    {"VERSION2400", "CAPTION_NUM_SLIDE_TITLE", &CAPTION_NUM_SLIDE_TITLE},
    {"VERSION2400", "CAPTION_WIZ_CLEAR_TEXT_ON_SLIDE", &CAPTION_WIZ_CLEAR_TEXT_ON_SLIDE},
    {"VERSION2400", "CAPTION_DLG_EDIT_TEXT_CAPTION", &CAPTION_DLG_EDIT_TEXT_CAPTION},
    {"VERSION2400", "CAPTION_DLG_EDIT_TEXT_TITLE", &CAPTION_DLG_EDIT_TEXT_TITLE},
    {"VERSION2400", "CAPTION_DLG_EDIT_TEXT_SUBTITLE", &CAPTION_DLG_EDIT_TEXT_SUBTITLE},
    {"VERSION2400", "MSG_INF_SLIDE_NONE_TEXT", &MSG_INF_SLIDE_NONE_TEXT},
    {"VERSION2500", "CAPTION_BUSINESS_FOLDER_5MIN", &CAPTION_BUSINESS_FOLDER_5MIN},
    {"VERSION2500", "CAPTION_ALL_RATIOS_5MIN", &CAPTION_ALL_RATIOS_5MIN},
    {"VERSION2500", "CAPTION_CLIPART_CATEGORY_FESTIVE", &CAPTION_CLIPART_CATEGORY_FESTIVE},
    {"VERSION2500", "CAPTION_CLIPART_CATEGORY_NUMBERS", &CAPTION_CLIPART_CATEGORY_NUMBERS},
    {"VERSION2500", "CAPTION_ANIM_CLIPART_ALL_CATEGORYS", &CAPTION_ANIM_CLIPART_ALL_CATEGORYS},
    {"VERSION2500", "CAPTION_ANIM_CLIPART_CATEGORY_1", &CAPTION_ANIM_CLIPART_CATEGORY_1},
    {"VERSION2500", "CAPTION_ANIM_CLIPART_CATEGORY_2", &CAPTION_ANIM_CLIPART_CATEGORY_2},
    {"VERSION2500", "CAPTION_ANIM_CLIPART_CATEGORY_3", &CAPTION_ANIM_CLIPART_CATEGORY_3},
    {"VERSION2500", "CAPTION_ANIM_CLIPART_CATEGORY_4", &CAPTION_ANIM_CLIPART_CATEGORY_4},
    {"VERSION2600", "CAPTION_ONBOARDING_SKIP", &CAPTION_ONBOARDING_SKIP},
    {"VERSION2600", "CAPTION_ONBOARDING_NEXT", &CAPTION_ONBOARDING_NEXT},
    {"VERSION2600", "MSG_QUE_SAVE_TEXT_STYLE", &MSG_QUE_SAVE_TEXT_STYLE},
    {"VERSION2600", "MSG_INF_COMPLETE_SAVE_TEXT_STYLE", &MSG_INF_COMPLETE_SAVE_TEXT_STYLE},
    {"VERSION2600", "MSG_QUE_DEL_TEXT_STYLE", &MSG_QUE_DEL_TEXT_STYLE},
    {"VERSION2600", "MSG_ERR_COPY_TRANSITION", &MSG_ERR_COPY_TRANSITION},
    {"VERSION2600", "MSG_ERR_SAVE_TEMPLATE", &MSG_ERR_SAVE_TEMPLATE},
    {"VERSION2600", "MSG_ERR_OPEN_PICTURE", &MSG_ERR_OPEN_PICTURE},
    {"VERSION2600", "MSG_ERR_PREVIEW_FRAME", &MSG_ERR_PREVIEW_FRAME},
    {"VERSION2600", "MSG_ERR_FRAME_NOT_READY", &MSG_ERR_FRAME_NOT_READY},
    {"VERSION2600", "MSG_ERR_UNEXPECTED_END", &MSG_ERR_UNEXPECTED_END},
};
