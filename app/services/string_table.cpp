#include "app/services/string_table.h"

#include <string_view>

namespace lyrovia::gui {
namespace {

struct Entry {
    int id;
    std::string_view text;
};

// The texts keep their wording (and their trailing blanks) as users have always seen them.
constexpr Entry kTable[] = {
    // MP3 encoding and decoding.
    {6001, "The file is not a Wave file. Error Code 6001."},
    {6002, "Mp3 Encoder failed. Error Code 6002."},
    {6003, "Encoder failed to read data. Error Code 6003."},
    {6004, "Wave To Mp3 Conversion failed. Error Code 6004."},
    {6005, "Failed to write data to file. Error Code 6005."},
    {6006, "Mp3 file is invalid or corrupt. Error Code 6006."},
    {6007, "Not enough disk space available. Error Code 6007."},
    {6008, "Failed to initialize a new thread for Conversion. Error Code 6008."},
    {6014, "Unknown error has occurred, while converting Mp3 to Wave format. Error Code 6014."},
    {6015, "Mp3 to Wave conversion failed. Error Code 6015."},
    {6016, "Warning: This machine does not have the suitable component required to use MP3 functionality. Do "
           "you want to download this component now?  \nPlease make sure you are connected to the Internet "
           "before pressing the Yes button."},
    {6017, "Error : The selected codec cannot produce MP3 files with given source format. Please change the "
           "source format and try again."},
    {6018, "The selected Codec cannot produce MP3 files at kbit Bitrate. Please select another bit-rate or a "
           "different codec and try again."},
    {6019, "Error: Unable to get the destination format size."},
    {6021, "Error: File closing Error. Please make sure that there is enough room on disk for processing "
           "audio files."},
    {6022, "Error: File closing Error. Please make sure that there is enough room on disk for processing "
           "audio files."},
    {6023, "Error: Could not Open Wave Input. Please close other applications and try again."},
    {6024, "Warning: The drive used to store temporary work files has inadequate free space for editing this "
           "file. Please make sure there is enough free space on the drive that holds temporary work files "
           "or change the location for temporary work files."},
    {6025, "Error: Could not read input file. If the problem persists, please contact Tolvane Support."},
    {6026, "Cannot load LAME encoder."},
    {6029, "Error : Could not get status."},
    {6030, "Error: Could not make a required call into the riredar3.dll while converting. Please contact "
           "Tolvane Support for more information."},
    {6031, "Warning: User has aborted the process."},
    {6032, "Error: The system might be low on resources. Please close other applications and try again."},
    {6033, "Error processing input file. Please make sure that the input file is not corrupt. If the problem "
           "persists, please contact Tolvane Support."},
    {6034, "Error: The system might be low on resources. Please close other applications and try again."},
    {6035,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6036,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6037, "Error Writing to Disk. Either there is not enough room on disk for processing audio files or "
           "File is already opened in some other application."},
    {6038, "Error processing input file. Please make sure a proper MP3 codec is installed and enabled."},
    {6039, "Error processing input file. Please make sure a proper MP3 codec is installed and enabled."},
    {6040,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6041,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6042,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6043,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6044,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6045,
     "Error Writing to Disk. Please make sure that there is enough room on disk for processing audio files."},
    {6046, "Error: Could not create output file FMT chunk. Please make sure that there is enough room on "
           "disk for processing audio files."},
    {6047, "Error: Could not create output file RIFF chunk. Please make sure that there is enough room on "
           "disk for processing audio files."},
    {6048, "Error: The system might be low on resources. Please close other applications and try again."},
    {6049, "Error: The system might be low on resources. Please close other applications and try again."},
    {6050, "Error: The system might be low on resources. Please close other applications and try again."},
    {6051,
     "Error: Could not configure MP3 codec. Please make sure a proper MP3 codec is installed and enabled."},
    {6052, "Error: File closing Error. Please make sure that there is enough room on disk for processing "
           "audio files."},
    {6053, "Error: File closing Error. Please make sure that there is enough room on disk for processing "
           "audio files."},
    {6054, "Error: Could not create Output File. Please make sure that there is enough room on disk for "
           "porcessing audio files."},
    {6055, "Error: Could not Open MP3 Input. Please close other applications and try again."},
    {6056, "Error: Could not open MP3 codec stream. Please close other applications and try again."},
    {6057, "Error: Could not initialize the MP3 codec. Please make sure a proper MP3 codec is installed and "
           "enabled."},
    {6058, "Error: Could not load MP3 codec. Please make sure a proper MP3 codec is installed and enabled."},
    {6059, "Error: The MP3 codec is disabled. Please make sure a proper MP3 codec is installed and enabled."},
    {6060, "Error: The system might be low on resources. Please close other applications and try again."},
    {6061, "Error: In order to use this functionality you must have an MP3 Codec installed."},
    // Burning.
    {7001, "Error : No input device found, Please make sure your audio device is connected to the system "
           "and it is working properly.  "},
    {7002, "Error : No ouput device found, Please make sure your audio device is connected to the system "
           "and it is working properly.  "},
    {7011, "Warning : Some files can not be burned on an Audio CD, they will be removed from the list.\n"
           "Do you want to save the list first ?"},
    {7014, "If there is a multi-session CD in the drive please replace it with a blank CD."},
};

}  // namespace

std::string LoadStringText(int id) {
    for (const Entry& e : kTable)
        if (e.id == id) return std::string(e.text);
    return {};
}

}  // namespace lyrovia::gui
