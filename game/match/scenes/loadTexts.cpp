/*
 * Keeps both languages as constants and hands out a reference to one, so choosing a language
 * copies nothing and the reference can be held.
 */
#include "game/match/scenes/loadTexts.h"

namespace kravix {
namespace {

// The strings fill the struct by position, so a field added to loadTexts needs its text at the
// same place in both sets. The last six follow SaveDamage's order, since Reason uses its value as
// the index.
const loadTexts kRussian{
    "Ошибка загрузки данных",
    "Повреждённые файлы сброшены",
    "Повторите попытку или сбросьте только повреждённые файлы: каждый сохранится рядом копией "
    "с датой.",
    "Повторить",
    "Сбросить повреждённые",
    "Продолжить",
    "Сброшены: ",
    "Повреждённые копии лежат в папке",
    "Копировать было нечего.",
    "Не удалось сбросить: ",
    {"файла нет", "это не файл", "файл не читается", "файл обрезан", "не удаётся расшифровать",
     "в файле не та запись"}};

const loadTexts kEnglish{
    "Error loading data",
    "Damaged files reset",
    "Try again, or reset only the damaged files: each is kept next to it as a dated copy.",
    "Try again",
    "Reset damaged files",
    "Continue",
    "Reset: ",
    "The damaged copies are in the folder",
    "There was nothing to keep.",
    "Could not reset: ",
    {"the file is missing", "not a file", "the file cannot be read", "the file is truncated",
     "cannot decrypt", "not the expected record"}};

}  // namespace

const loadTexts& loadTexts::For(bool english) {
    return english ? kEnglish : kRussian;
}

}  // namespace kravix
