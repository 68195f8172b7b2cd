// An armoured drive down the Morvelle valley: Axis tanks cross the river at two bridges
// and push for Moosbrecht and Mortevielle; a British division holds the west bank.
{
    .NAME		 "The Corridor"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "18 December 1944. The Morvelle valley is a corridor of fields between wooded ridges, crossed by two bridges. An Axis panzer division means to race through it and over the river before the British can blow the crossings. Hold the bridges and the west bank for two days."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/18 - 06:00"
    .END_GAME_DATE		 "1944/12/19 - 18:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 150.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -150.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 1
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 112000.0 118000.0 )
        .SIZE		 ( 80000.0 70000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Mortevielle"		 40 20 20 Allies
        "Moosbrecht"		 40 20 20 Allies
        "Steinriegel"		 10 10 5 Allies
        "Jussemont"		 10 10 5 Axis
        "Ebersmoor"		 30 20 20 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Moosbrecht"
            .PRODUCTION		 6000
            .COUNTRY		 GB
        }
        {
            .NAME		 "Ebersmoor"
            .PRODUCTION		 8000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 18
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 0
        }
        .Axis
        {
            .NUM_FIGHTERS		 12
            .NUM_BOMBERS		 6
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 48
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 112000.0 118000.0 )
            ( 139000.0 118000.0 )
            ( 130000.0 158000.0 )
            ( 112000.0 188000.0 )
        )
        .Axis
        (
            ( 165000.0 118000.0 )
            ( 192000.0 118000.0 )
            ( 192000.0 188000.0 )
            ( 165000.0 188000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 139000.0 118000.0 )
            ( 150000.0 150000.0 )
            ( 140000.0 188000.0 )
        )
        (
            ( 165000.0 118000.0 )
            ( 160000.0 150000.0 )
            ( 165000.0 188000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 175000.0 150000.0 )
            .POS_END		 ( 146000.0 131000.0 )
            .FACTION		 Axis
        }
        {
            .POS_START		 ( 172000.0 170000.0 )
            .POS_END		 ( 131000.0 162000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "Ravenstock Hussars"
        "Panzer Regiment Felsenried"
    )
    
    .CITY_COUNTRIES
    (
        "Mortevielle" GB
        "Moosbrecht" GB
        "Steinriegel" GB
        "Jussemont" GER
        "Ebersmoor" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "84th Rifle Division"
            .SHORT		 "84 RD"
            .OFFICER		 "Major General Cedric Fennimore"
            .UNIT		 "Division_GB"
            .POS		 ( 121972.7 138964.8 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Ravenstock Hussars"
                    .SHORT		 "RH"
                    .OFFICER		 "Brigadier Alistair Thistlewood"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 121582.0 148925.8 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Ravenstock Hussars"
                            .SHORT		 "1 RH"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 123925.8 148339.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Ravenstock Hussars"
                            .SHORT		 "2 RH"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 123925.8 150097.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Ravenstock Hussars"
                            .SHORT		 "3 RH"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 124511.7 152246.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Ravenstock Hussars"
                            .SHORT		 "4 RH"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 121777.3 146972.7 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Wyvern Lancers"
                    .SHORT		 "WL"
                    .OFFICER		 "Brigadier Lionel Dunstable"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 126855.5 128027.3 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Wyvern Lancers"
                            .SHORT		 "1 WL"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 128027.3 126269.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Field Company, Wyvern Lancers"
                            .SHORT		 "2 WL"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 128027.3 128027.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Armoured Squadron, Wyvern Lancers"
                            .SHORT		 "3 WL"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 128027.3 129785.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Zellmarten"
            .SHORT		 "PzD Zell"
            .OFFICER		 "Generalmajor Egon Eisenhardt"
            .UNIT		 "Division_GER"
            .POS		 ( 182910.2 140918.0 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Felsenried"
                    .SHORT		 "PzR Fels"
                    .OFFICER		 "Oberst Egon Steinwall"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 179199.2 150097.7 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Felsenried"
                            .SHORT		 "I/PzRFels"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 178027.3 151660.2 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 148000.0 131000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Felsenried"
                            .SHORT		 "II/PzRFels"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 178027.3 150097.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Felsenried"
                            .SHORT		 "III/PzRFels"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 178027.3 148339.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Felsenried"
                            .SHORT		 "IV/PzRFels"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 180566.4 150097.7 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Eschwald"
                    .SHORT		 "GR Esch"
                    .OFFICER		 "Oberst Arnulf Wendhausen"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 181152.3 131933.6 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Eschwald"
                            .SHORT		 "I/GREsch"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 179980.5 134472.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Eschwald"
                            .SHORT		 "II/GREsch"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 179980.5 132910.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Pioneer Battalion Eschwald"
                            .SHORT		 "III/GREsch"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 179980.5 131152.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Eschwald"
                            .SHORT		 "IV/GREsch"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 179980.5 129394.5 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/19 - 06:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Saltmoor Regiment"
            .SHORT		 "SR"
            .OFFICER		 "Brigadier Edmund Trevannion"
            .UNIT		 "Regiment_GB"
            .POS		 ( 114746.1 160058.6 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Armoured Squadron, Saltmoor Regiment"
                    .SHORT		 "1 SR"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 115918.0 158300.8 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Armoured Squadron, Saltmoor Regiment"
                    .SHORT		 "2 SR"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 115918.0 160058.6 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Rifle Battalion, Saltmoor Regiment"
                    .SHORT		 "3 SR"
                    .UNIT		 "Batallion_Infantry_GB"
                    .POS		 ( 115918.0 161621.1 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
