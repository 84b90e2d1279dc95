/*
 * Gives the shared file and dialog state its starting values: closed file records, no catalog
 * loaded, no selected entry (-1) and error 0.
 */
#include "filesystem/filesystem_state.h"

std::array<cpu_File, cpu_FileCount> cpu_FileTable;
std::string FSPrefix;
std::string cpu_LibraryPath;
std::atomic<int64_t> FSErrorCode{0};

std::vector<f_CatItem> f_CatList;
int64_t f_CatStatus = 0;
int64_t f_CatCount = 0;
std::string f_CatPath;
std::string f_CatFilter;
int64_t f_CatTop = 0;
int64_t f_CatSelected = -1;
int64_t f_CatWidth = 80;
bool f_CatAscii = false;
bool f_CatChooseFolders = false;

f_DialogState f_Dialog;
