#include "InterfaceTexts.h"

QString ProductTitle = QStringLiteral("Vistaloom 3D");
QString ProgramTitle = QStringLiteral("Vistaloom 3D Transition Designer");
QString ProgramVersion = QStringLiteral("26.0");
QString ProgramAuthor = QStringLiteral("VEY Software");
QString SiteAddress;
QString SupportURL;

QString CAPTION_CANCEL = QStringLiteral("Отмена");
QString CAPTION_CLOSE = QStringLiteral("Закрыть");
QString CAPTION_VERSION = QStringLiteral("Версия");
QString CAPTION_AUTHOR = QStringLiteral("Авторские права");

QString CAPTION_DLG_WARNING = QStringLiteral("Предупреждение");
QString CAPTION_DLG_ERROR = QStringLiteral("Ошибка");
QString CAPTION_DLG_INFORMATION = QStringLiteral("Информация");
QString CAPTION_DLG_CONFIRM = QStringLiteral("Вопрос");
QString CAPTION_DLG_YES = QStringLiteral("Да");
QString CAPTION_DLG_NO = QStringLiteral("Нет");
QString CAPTION_DLG_OK = QStringLiteral("OK");
QString CAPTION_DLG_CANCEL = QStringLiteral("Отмена");
QString CAPTION_DLG_ABORT = QStringLiteral("Прервать");
QString CAPTION_DLG_RETRY = QStringLiteral("Повторить");
QString CAPTION_DLG_IGNORE = QStringLiteral("Игнорировать");
QString CAPTION_DLG_ALL = QStringLiteral("Все");
QString CAPTION_DLG_NOTOALL = QStringLiteral("Нет для всех");
QString CAPTION_DLG_YESTOALL = QStringLiteral("Да для всех");
QString CAPTION_DLG_HELP = QStringLiteral("Справка");
QString CAPTION_DLG_CLOSE = QStringLiteral("Закрыть");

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
