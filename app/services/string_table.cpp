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
    {7000, "Error : Not enough memory available. Please try closing other applications. If the problem "
           "continues, please contact: %s."},
    {7003, "Error: Could not initialize the Disc Recorder."},
    {7004, "Error: Could not Open the Disc Recorder."},
    {7005, "Error: No CD-Writer device is detected.\nPlease make sure there is a CD-Writer device properly "
           "connected to the system."},
    {7006,
     "Error: Could not query the disc.\nPlease make sure there is a disc in the CD-Writer, and try again."},
    {7007, "Error: Could not detect writeable space on media.\nPlease try again with another disc."},
    {7008, "Error: No media found in the CD-Writer device.\nPlease insert a blank writeable disc in the "
           "CD-Writer and try again."},
    {7009, "Error: Disc recorder could not be activated."},
    {7010, "There is not enough space available on the medium."},
    {7012, "Error: Failed to detect CD recorder"},
    {7013, "Failed to set the disc recorder for Burning"},
    {7015, "Filename: %s contains more than 31 characters.\nThis filename will be shortened to fit into 31 "
           "characters.\nDo you want to continue ?"},
    {7016, "%s file does not have a supported extension, this file is not added to the Track list."},
    {5003, "Error reading Wave File. Error code 5000."},
    {5005, "Wave file is not in PCM format."},
    {6000, "Wave file format is not supported."},
    {6012, "Warning: This machine does not have the suitable component required to use MP3 burning "
           "functionality. Do you want to download this component now?  \nPlease make sure you are connected "
           "to the Internet before pressing the Yes button."},
    {6013, "Warning: Do you want to proceed with only wave files ?"},
    {223,
     "The total amount of audio selected for burning exceeds 74 minutes. Please make sure your media can "
     "record %s minutes of audio before proceeding. Do you still want to Burn a CD."},
    {224, "Warning : There is not enough free space on your system's  work drive. It is recommended that you "
          "make more free space, or select a fewer number of tracks to burn, and try again. Do you wish to "
          "continue?"},
    {228, "Warning : Please verify, one or more files entered in the burn list do not exist or \nmight be "
          "corrupted. Do you want to continue ?"},
    {237,
     "Error: Could not make a required call into the Kestrel.dll. Please contact Tolvane Software Support "
     "for more information."},
    {239, "Do you really want to stop CD Recording?"},
    {240, "It might take few seconds to abort the process."},
    // The burn library's results.
    {200, "Error : Could not allocate enough memory. Your system might be low on resources, please close "
          "other applications and try again. Error code 104"},
    {287, "A CD was recorded successfully."},
    {289, "Error: Could not initialize CD Extraction/Writing Engine. Please check the installation."},
    {290, "Error: Cannot enumerate master disc formats."},
    {291, "Error: No active format supported."},
    {292, "Error: Cannot set active disc format."},
    {293, "Error: Cannot enumerate disc recorders."},
    {294, "Error: Cannot get disc recorder."},
    {295, "Error: Invalid set active disc recorder."},
    {296, "Error: Invalid get active disc recorder."},
    {297, "Error: Invalid active disc recorder."},
    {298, "Error: Cannot register for progress notifications."},
    {299, "Error: Cannot open disc recorder."},
    {300,
     "Error: No media found in the CD-Writer device. Please insert a blank writeable disc in the CD Writer "
     "and try again."},
    {301, "Error: Could not obtain CD media type."},
    {302,
     "Error: Could not obtain CD-Media information. Your CD-Writer might not be compatible with with this "
     "program. Please contact Tolvane Software Support."},
    {303, "Error: Could not detect writeable space on media. Please try again with another disc."},
    {304, "Error: Cannot get CD-Writer properties."},
    {305, "Error: Invalid file."},
    {306, "Error: Could not close audio track. Please try changing the format of the file and try again."},
    {307, "Error: Cannot register for progress notifications."},
    {308, "Error: Cannot change CD-Writer properties."},
    {309, "Error: Cannot set CD-Writer properties."},
    {310, "Warning: User has aborted CD Recording."},
    {311, "Error: No CD-Writer device detected.  A CD-Writer device is required for this feature to work. "
          "Either you don't have a CD-Writer device, or it is not installed correctly. "},
    {312, "Error : Cannot record the disc."},
    {313, "Error: Could not convert the format."},
    {314,
     "Error: Could not add track in media image.Please try with another media or check the installation. "
     "If the problem persists, please contact Tolvane Software Support."},
    {315, "Error: Could not initialize track.Please try with another media or check the installation. If the "
          "problem persists, please contact Tolvane Software Support."},
    {316, "Could not write the Table of Contents. Please try again with a different speed for CD Writing."},
    {317, "Error: Could not close track.Please try with another media or check the installation. If the "
          "problem persists, please contact Tolvane Software Support."},
    {318, "Error: An unexpected error occurred during CD Writing. If the problem persists, please contact "
          "Tolvane Software Support."},
    {6062, "Failed to create image for burning Error code : 6062"},
    {6063, "Error adding file to the burn image. Error code : 6063"},
    {6064, "Error: Bad joliet name. Error Code : 6064"},
    {6065, "Error: Wrong disc detected, Please make sure that the disk is blank if you have chosen a "
           "single-session burn. Please insert the correct disk in the recorder."},
};

}  // namespace

std::string LoadStringText(int id) {
    for (const Entry& e : kTable)
        if (e.id == id) return std::string(e.text);
    return {};
}

}  // namespace lyrovia::gui
