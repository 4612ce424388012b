# CRC-32: the tables and the dispatcher (crc32.cpp) and the carry-less multiplication
# paths (crc32_clmul.cpp). The instruction sets are enabled per function with target
# attributes, so no per-file compile options are needed.
set(CRCLIST_CRC32_SOURCES crc32.cpp crc32_clmul.cpp)
