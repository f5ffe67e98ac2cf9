# The fuzz targets and the libraries (main variant) each one links. Shared by the fuzzer build
# (tests/fuzz) and the regression replay in the normal suite (tests/hardening), so that both always
# cover the same readers. Each target names the functions its harness calls; one that is no longer
# defined in the sources of its folders stops the configuration, so that no target is ever dropped
# unnoticed. Every *_fuzz.cpp of this folder must be listed here.
set(TARVO_FUZZ_TARGETS "")

# tarvo_fuzz_target(NAME DEFINES <regex>... IN <folder>... LIBS <library>...)
function(tarvo_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEFINES;IN;LIBS" ${ARGN})
  set(sources "")
  foreach(folder ${ARG_IN})
    file(GLOB found ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_DEFINES})
    set(defined FALSE)
    foreach(source ${sources})
      file(STRINGS ${source} hits REGEX "${pattern}")
      if(hits)
        set(defined TRUE)
        break()
      endif()
    endforeach()
    if(NOT defined)
      message(FATAL_ERROR "Fuzz target ${name}: no source in ${ARG_IN} defines \"${pattern}\"; "
        "update its patterns in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()
  endforeach()
  set(TARVO_FUZZ_TARGETS ${TARVO_FUZZ_TARGETS} ${name} PARENT_SCOPE)
  set(TARVO_FUZZ_LIBS_${name} ${ARG_LIBS} PARENT_SCOPE)
endfunction()

set(TARVO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

tarvo_fuzz_target(neat_params IN neat LIBS neat
  DEFINES "^void read_neat_parameters\\(" "^void reset_neat_parameters\\(")
tarvo_fuzz_target(genome IN neat LIBS neat
  DEFINES "^Genome::Genome\\(int [a-z_]+, std::istream&" "Genome::write\\(std::ostream&"
          "Genome::duplicate\\(" "Genome::verify\\(" "Genome::build_phenotype\\("
          "^Network::~Network\\(" "^bool Network::activate\\(" "Network::max_depth\\(")
tarvo_fuzz_target(population IN neat LIBS neat
  DEFINES "^Population::Population\\(const char\\*" "^Population::~Population\\("
          "Population::write_genomes\\(" "Population::write_species\\(" "Population::take_snapshot\\("
          "^bool Population::verify\\(")
tarvo_fuzz_target(obj IN common/graphics LIBS graphics
  DEFINES "ObjModel::loadObj\\(" "ObjModel::loadObjMultiPass\\(" "ObjModel::readMaterials\\("
          "ObjModel::drawImmediate\\(" "ObjModel::applyOffset\\(")
tarvo_fuzz_target(mtl IN common/graphics LIBS graphics
  DEFINES "ObjModel::readMaterials\\(" "ObjModel::readMaterialLibrary\\("
          "ObjModel::drawImmediate\\(")
tarvo_fuzz_target(weight_file IN layered_net LIBS layered_net
  DEFINES "^LayeredNet::LayeredNet\\(int numInputs, const int\\* hiddenSpec, int numOutputs, FILE\\*"
          "LayeredNet::save\\(")
tarvo_fuzz_target(start_genome IN training neat LIBS training
  DEFINES "^Genome\\* TrainingFiles::readStartGenome\\(" "^Population::Population\\(Genome\\*"
          "^bool Population::epoch\\(" "^bool Network::activate\\(" "Network::load_sensor_values\\(")
tarvo_fuzz_target(parameter_check IN training neat LIBS training
  DEFINES "^bool TrainingFiles::checkParameterFile\\(" "^void read_neat_parameters\\(")

# A harness without an entry above would never be fuzzed nor replayed.
file(GLOB harnesses RELATIVE ${TARVO_FUZZ_DIR} ${TARVO_FUZZ_DIR}/*_fuzz.cpp)
foreach(harness ${harnesses})
  string(REGEX REPLACE "_fuzz\\.cpp$" "" name ${harness})
  if(NOT name IN_LIST TARVO_FUZZ_TARGETS)
    message(FATAL_ERROR "tests/fuzz/${harness} has no tarvo_fuzz_target entry in "
      "${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()
