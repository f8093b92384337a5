#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A scratch folder for one fuzz process, made on first use and removed at exit. The targets point
// the file layer's assets root and writable path at it, so every input is read from and written to
// real files exactly as the game does, and nothing outside it is touched.
class FuzzFolder
{
public:
    static const std::filesystem::path& path()
    {
        static FuzzFolder folder;
        return folder.m_path;
    }

    static std::string write(const std::string& name, const uint8_t* data, size_t size)
    {
        const std::filesystem::path file = path() / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                       static_cast<std::streamsize>(size));
        return file.string();
    }

private:
    FuzzFolder()
        : m_path(std::filesystem::temp_directory_path() / ("rovastel-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::filesystem::path m_path;
};
