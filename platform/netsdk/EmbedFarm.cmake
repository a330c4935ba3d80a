# Turns the default farm file into a C++ source (script mode: -DIN=<json> -DOUT=<cpp>).
file(READ ${IN} VD_HEX HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," VD_BYTES "${VD_HEX}")
file(WRITE ${OUT} "#include \"DefaultFarm.h\"\n\nnamespace {\nconst unsigned char FARM_BYTES[] = {${VD_BYTES}};\n}\n\n"
    "std::string GetDefaultFarmText()\n{\n    return std::string(reinterpret_cast<const char*>(FARM_BYTES), sizeof(FARM_BYTES));\n}\n")
